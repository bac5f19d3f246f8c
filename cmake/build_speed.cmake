# What keeps a build of everything cheap: precompiled headers, unity batches and a fast linker.
# docs/architecture.md ("Building and CI") gives the figures behind each choice.

option(QUILLORY_PRECOMPILE_HEADERS "Precompile the third-party headers every source includes" ON)
option(QUILLORY_UNITY_BUILD "Compile the sources of each target in batches of consecutive files" ON)
set(QUILLORY_UNITY_BATCH_SIZE 16 CACHE STRING "Sources per unity batch")
set(QUILLORY_LINKER "auto" CACHE STRING "Linker of every program: auto (mold, else lld, else the default), mold, lld or default")
set_property(CACHE QUILLORY_LINKER PROPERTY STRINGS auto mold lld default)

# Unity batches: every target compiles its sources in batches of QUILLORY_UNITY_BATCH_SIZE files in
# the order of its source list (the sorted globs), so a batch holds neighbours of one folder or two.
# A batch is one translation unit: two files of it must not both define a helper of the same name
# in an anonymous namespace (or a `using` alias of the same name for different types). Such a clash
# is mended by giving the helper of the newer file a more specific name; a file that cannot share a
# batch is kept out with SKIP_UNITY_BUILD_INCLUSION and a comment why.
if(QUILLORY_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${QUILLORY_UNITY_BATCH_SIZE})
endif()

# The precompiled headers: one set, in three tiers that follow what a target may see. Only
# third-party headers go in (our own change too often); each is named with angle brackets so the
# generated header reads the same in every checkout and the compiler cache shares it between them.
set(quillory_pch_core_headers
  <algorithm> <array> <chrono> <cmath> <exception> <functional> <map> <memory> <optional> <set>
  <stdexcept> <string> <string_view> <tuple> <unordered_map> <utility> <variant> <vector>
  <QByteArray> <QColor> <QCoreApplication> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList>
  <QMap> <QObject> <QPointer> <QRectF> <QRegularExpression> <QSet> <QString> <QStringList> <QTimer>
  <QUrl> <QVariant>
  <QNetworkAccessManager> <QNetworkReply> <QNetworkRequest>
  <QFuture> <QtConcurrent/QtConcurrentRun>
  <qcoro/qcorotask.h> <qcoro/qcorofuture.h> <qcoro/qcoronetworkreply.h> <qcoro/qcorosignal.h>
  <nlohmann/json.hpp>)
# What the views add.
set(quillory_pch_widgets_headers ${quillory_pch_core_headers}
  <QAbstractButton> <QAccessible> <QApplication> <QEvent> <QFont> <QFontMetricsF> <QFrame> <QHBoxLayout>
  <QKeyEvent> <QLabel> <QLineEdit> <QMouseEvent> <QPainter> <QPainterPath> <QPlainTextEdit> <QPushButton>
  <QScrollArea> <QScrollBar> <QStackedLayout> <QStyledItemDelegate> <QTextLayout> <QToolButton>
  <QVariantAnimation> <QVBoxLayout> <QWidget>)
# What the tests add.
set(quillory_pch_tests_headers ${quillory_pch_widgets_headers}
  <gmock/gmock.h> <gtest/gtest.h> <QSignalSpy> <QTemporaryDir> <QTest>)

# quillory_precompile_headers(TARGET core|widgets|tests): gives TARGET its own precompiled header of
# that tier.
function(quillory_precompile_headers target tier)
  if(NOT DEFINED quillory_pch_${tier}_headers)
    message(FATAL_ERROR "No precompiled header tier ${tier} (core, widgets or tests).")
  endif()
  if(QUILLORY_PRECOMPILE_HEADERS)
    target_precompile_headers(${target} PRIVATE ${quillory_pch_${tier}_headers})
  endif()
endfunction()

# quillory_reuse_precompiled_headers(TARGET FROM): TARGET compiles with the precompiled header of
# FROM, which must have been built with the same compiler flags (the same tier and options).
function(quillory_reuse_precompiled_headers target from)
  if(QUILLORY_PRECOMPILE_HEADERS)
    target_precompile_headers(${target} REUSE_FROM ${from})
  endif()
endfunction()

# The linker: every test suite and the program link the two large static libraries, and the
# default linker spends most of a rebuild doing so.
if(QUILLORY_LINKER STREQUAL "auto")
  find_program(QUILLORY_MOLD_LINKER mold)
  find_program(QUILLORY_LLD_LINKER ld.lld)
  if(QUILLORY_MOLD_LINKER)
    set(quillory_linker mold)
  elseif(QUILLORY_LLD_LINKER)
    set(quillory_linker lld)
  else()
    set(quillory_linker default)
  endif()
else()
  set(quillory_linker ${QUILLORY_LINKER})
endif()
if(quillory_linker STREQUAL "mold")
  # Without --no-fork mold answers before its last process has let go of the program it wrote, and
  # a test started at once could find its program still open for writing.
  add_link_options(-fuse-ld=mold -Wl,--no-fork)
elseif(NOT quillory_linker STREQUAL "default")
  add_link_options(-fuse-ld=${quillory_linker})
endif()
message(STATUS "Linker: ${quillory_linker}")
