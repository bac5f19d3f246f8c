#include "infrastructure/repositories/tag_names_json.h"

#include "core/quillory_error.h"
#include "core/utils/text_normalizer.h"
#include "infrastructure/database/sqlite/recurring_text_pool.h"
#include "infrastructure/database/sqlite/utf8_text.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace quillory {
namespace {

void addUnlessBlank(QStringList& names, const QString& name)
{
    if (!TextNormalizer::trim(name).isEmpty()) {
        names << name;
    }
}

// The names of an array as SQLite writes it for names without escapes: `["a","b"]`, no white
// space, other scripts as their UTF-8 bytes. Anything else (an ill-formed byte included) answers
// false and goes to the full parser, so this path never decides what a JSON text means.
bool appendPlainNames(std::string_view json, QStringList& names, RecurringTextPool& pool)
{
    if (json.size() < 2 || json.front() != '[' || json.back() != ']') {
        return false;
    }
    std::size_t at = 1;
    const std::size_t end = json.size() - 1;
    if (at < end) {
        // A name follows each comma (a comma inside a name only leaves room unused): the list is
        // allocated once rather than grown name by name.
        names.reserve(qsizetype(std::count(json.begin(), json.end(), ',')) + 1);
    }
    while (at < end) {
        if (json[at] != '"') {
            return false;
        }
        const std::size_t first = ++at;
        while (at < end && json[at] != '"') {
            const auto byte = static_cast<unsigned char>(json[at]);
            if (byte == '\\' || byte < 0x20) {
                return false;
            }
            if (byte < 0x80) {
                ++at;
                continue;
            }
            const std::size_t sequence = Utf8Text::wellFormedSequenceAt(json.substr(0, end), at);
            if (sequence == 0) {
                return false;
            }
            at += sequence;
        }
        if (at == end) {
            return false;
        }
        addUnlessBlank(names, pool.text(json.substr(first, at - first)));
        ++at;
        if (at < end && (json[at] != ',' || ++at == end)) {
            return false;
        }
    }
    return true;
}

// Takes the names as the parser meets them, without building a document first.
class TagNameCollector final : public nlohmann::json_sax<nlohmann::json> {
public:
    TagNameCollector(QStringList& names, RecurringTextPool& pool)
        : names_(names)
        , pool_(pool)
    {
    }

    bool start_array(std::size_t) override { return ++depth_ == 1; }
    bool end_array() override { return --depth_ == 0; }
    bool string(string_t& text) override
    {
        if (depth_ != 1) {
            return false;
        }
        addUnlessBlank(names_, pool_.text(text));
        return true;
    }

    bool null() override { return false; }
    bool boolean(bool) override { return false; }
    bool number_integer(number_integer_t) override { return false; }
    bool number_unsigned(number_unsigned_t) override { return false; }
    bool number_float(number_float_t, const string_t&) override { return false; }
    bool binary(binary_t&) override { return false; }
    bool start_object(std::size_t) override { return false; }
    bool key(string_t&) override { return false; }
    bool end_object() override { return false; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    QStringList& names_;
    RecurringTextPool& pool_;
    int depth_ = 0;
};

} // namespace

QStringList TagNamesJson::parse(std::string_view json, RecurringTextPool& names)
{
    QStringList parsed;
    // Most prompts carry no tag or names without escapes; their arrays need no parser.
    if (appendPlainNames(json, parsed, names)) {
        return parsed;
    }
    parsed.clear();
    TagNameCollector collector(parsed, names);
    if (!nlohmann::json::sax_parse(json.begin(), json.end(), &collector)) {
        throw StateError(QStringLiteral("The tag names of a prompt are not a list of texts."));
    }
    return parsed;
}

} // namespace quillory
