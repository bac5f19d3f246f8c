#pragma once

#include "domain/schema/table_definition.h"
#include "infrastructure/database/sqlite/block_text_decoder.h"
#include "infrastructure/database/sqlite/result_row_reader.h"

#include <optional>
#include <type_traits>
#include <vector>

namespace quillory {

// The columns of a table's row in a result (see RecordCollector): every column under its SQL
// name, as resultColumnPositions finds it. The texts of the rows of one read share the blocks of
// one decoder, so a list of rows costs an allocation per block of texts rather than per text.
template <typename Row> class TableRowColumns {
public:
    explicit TableRowColumns(const ResultRowReader& reader)
        : positions_(resultColumnPositions<typename Row::Table>(reader.columnNames()))
    {
    }

    Row read(const ResultRowReader& reader) const { return readRowAt<Row>(positions_, BlockTexts{reader, texts_}); }

private:
    // The reader as readRowAt reads it, its texts decoded into the shared blocks.
    struct BlockTexts {
        const ResultRowReader& reader;
        BlockTextDecoder& texts;

        template <typename T> std::optional<T> read(int position) const
        {
            if constexpr (std::is_same_v<T, QString>) {
                return reader.optionalText(position, texts);
            } else {
                return reader.read<T>(position);
            }
        }
    };

    std::vector<int> positions_;
    mutable BlockTextDecoder texts_;
};

} // namespace quillory
