#pragma once

#include "domain/schema/table_definition.h"
#include "infrastructure/database/sqlite/result_row_reader.h"

#include <vector>

namespace quillory {

// The columns of a table's row in a result (see RecordCollector): every column under its SQL
// name, as resultColumnPositions finds it.
template <typename Row> class TableRowColumns {
public:
    explicit TableRowColumns(const ResultRowReader& reader)
        : positions_(resultColumnPositions<typename Row::Table>(reader.columnNames()))
    {
    }

    Row read(const ResultRowReader& reader) const { return readRowAt<Row>(positions_, reader); }

private:
    std::vector<int> positions_;
};

} // namespace quillory
