#include "presentation/legal/open_source_notice.h"

#include <algorithm>

namespace quillory {
namespace {

const char* const kMit =
    R"(Permission is hereby granted, free of charge, to any person obtaining a copy of this software and associated documentation files (the "Software"), to deal in the Software without restriction, including without limitation the rights to use, copy, modify, merge, publish, distribute, sublicense, and/or sell copies of the Software, and to permit persons to whom the Software is furnished to do so, subject to the following conditions:

The above copyright notice and this permission notice shall be included in all copies or substantial portions of the Software.

THE SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY, FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT. IN NO EVENT SHALL THE AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM, OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER DEALINGS IN THE SOFTWARE.)";

QString mit(const char* copyright)
{
    return QStringLiteral("MIT License\n\n") + QString::fromUtf8(copyright) + QStringLiteral("\n\n") +
           QString::fromUtf8(kMit);
}

} // namespace

// Only a count of exactly one takes the singular, so an empty list gives "0 licenses." and two
// texts give "2 licenses.".
QString OpenSourceNotice::licenseCountText() const
{
    return licenses.size() == 1 ? QStringLiteral("1 license.") : QStringLiteral("%1 licenses.").arg(licenses.size());
}

// Joins the texts in vector order, then trims the end. For "A" and "B" the loop gives
// "A\n\n\n---\n\nB\n\n" and the trim leaves "A\n\n\n---\n\nB". With no licences the result is
// empty.
QString OpenSourceNotice::formattedText() const
{
    QString text;
    for (std::size_t index = 0; index < licenses.size(); ++index) {
        if (index > 0) {
            text += QStringLiteral("\n---\n\n");
        }
        text += licenses[index] + QStringLiteral("\n\n");
    }
    // Takes off the blank lines added after the last entry, along with whitespace that the last
    // text itself ended in. The isEmpty() test comes first because back() needs at least one
    // character.
    while (!text.isEmpty() && text.back().isSpace()) {
        text.chop(1);
    }
    return text;
}

// Entries may be written here in any order, as the list is sorted on the way out. A component
// covered by several licences gets one string per text: the two strings of QuaZip give "2
// licenses." and a "---" line between them.
std::vector<OpenSourceNotice> openSourceNotices()
{
    std::vector<OpenSourceNotice> notices{
        {QStringLiteral("Qt"),
         {QStringLiteral("Qt is licensed under the GNU Lesser General Public License version 3 (LGPL-3.0-only).\n\n"
                         "Copyright (C) The Qt Company Ltd. and other contributors.\n\n"
                         "The full license text is published at https://www.gnu.org/licenses/lgpl-3.0.html; the "
                         "source of the Qt libraries is available at https://download.qt.io.")}},
        {QStringLiteral("QCoro"), {mit("Copyright (c) 2021 Daniel Vrátil <dvratil@kde.org>")}},
        {QStringLiteral("nlohmann_json"), {mit("Copyright (c) 2013-2022 Niels Lohmann")}},
        {QStringLiteral("SQLite"),
         {QStringLiteral("The author disclaims copyright to this source code. In place of a legal notice, here is a "
                         "blessing:\n\n"
                         "May you do good and not evil.\nMay you find forgiveness for yourself and forgive others.\n"
                         "May you share freely, never taking more than you give.")}},
        {QStringLiteral("QuaZip"),
         {QStringLiteral("QuaZip is licensed under the GNU Lesser General Public License version 2.1 with a static "
                         "linking exception (LGPL-2.1-or-later).\n\n"
                         "Copyright (C) 2005-2020 Sergey A. Tachenov and contributors."),
          QStringLiteral("zlib License\n\nCopyright (C) 1995-2022 Jean-loup Gailly and Mark Adler\n\n"
                         "This software is provided 'as-is', without any express or implied warranty. In no event "
                         "will the authors be held liable for any damages arising from the use of this software.")}},
        {QStringLiteral("QtKeychain"),
         {QStringLiteral(
             "BSD 2-Clause License\n\n"
             "Copyright (C) 2011-2015 Frank Osterfeld <frank.osterfeld@gmail.com>\n"
             "Copyright (C) 2016 Mathias Hasselmann <mathias.hasselmann@kdab.com>\n"
             "Copyright (C) 2018 Fran\u00e7ois Revol <revol@free.fr>\n\n"
             "Redistribution and use in source and binary forms, with or without modification, are permitted "
             "provided that the following conditions are met:\n\n"
             "1. Redistributions of source code must retain the above copyright notice, this list of conditions "
             "and the following disclaimer.\n"
             "2. Redistributions in binary form must reproduce the above copyright notice, this list of conditions "
             "and the following disclaimer in the documentation and/or other materials provided with the "
             "distribution.\n\n"
             "THIS SOFTWARE IS PROVIDED BY THE AUTHOR ``AS IS'' AND ANY EXPRESS OR IMPLIED WARRANTIES, INCLUDING, "
             "BUT NOT LIMITED TO, THE IMPLIED WARRANTIES OF MERCHANTABILITY AND FITNESS FOR A PARTICULAR PURPOSE ARE "
             "DISCLAIMED. IN NO EVENT SHALL THE AUTHOR BE LIABLE FOR ANY DIRECT, INDIRECT, INCIDENTAL, SPECIAL, "
             "EXEMPLARY, OR CONSEQUENTIAL DAMAGES (INCLUDING, BUT NOT LIMITED TO, PROCUREMENT OF SUBSTITUTE GOODS OR "
             "SERVICES; LOSS OF USE, DATA, OR PROFITS; OR BUSINESS INTERRUPTION) HOWEVER CAUSED AND ON ANY THEORY "
             "OF LIABILITY, WHETHER IN CONTRACT, STRICT LIABILITY, OR TORT (INCLUDING NEGLIGENCE OR OTHERWISE) "
             "ARISING IN ANY WAY OUT OF THE USE OF THIS SOFTWARE, EVEN IF ADVISED OF THE POSSIBILITY OF SUCH "
             "DAMAGE.")}},
    };
    // The result runs QCoro, Qt, QtKeychain, QuaZip, SQLite, nlohmann_json: a name comes before
    // longer names that begin with it, and the lower-case "n" comes after "S".
    return sortedByPackage(std::move(notices));
}

// Takes the vector by value, so a caller can move its list in without a copy, while a list passed
// by name keeps its own order.
std::vector<OpenSourceNotice> sortedByPackage(std::vector<OpenSourceNotice> notices)
{
    // Stable, so notices with equal package names keep the order they came in. They are not
    // merged: both stay as entries of their own.
    std::stable_sort(notices.begin(), notices.end(),
                     [](const OpenSourceNotice& a, const OpenSourceNotice& b) { return a.package < b.package; });
    return notices;
}

} // namespace quillory
