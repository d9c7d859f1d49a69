#include "export/FullTableExport.h"

#include "analysis/Errors.h"
#include "export/TextFileWriter.h"

#include <new>
#include <string_view>
#include <vector>

void WriteFullTable(const StringGrid& grid, const std::string& path) {
    TextFileWriter file(path);
    WriteFullTable(grid, file);
    file.Close();
}

void WriteFullTable(const StringGrid& grid, TextFileWriter& file) {
    const std::int32_t colCount = grid.ColCount();
    const std::int32_t rowCount = grid.RowCount();
    std::vector<std::string_view> cells;
    try {
        cells.resize(static_cast<std::size_t>(colCount));
    } catch (const std::bad_alloc&) {
        throw OutOfMemoryError();
    }
    for (std::int32_t row = 0; row < rowCount; ++row) {
        grid.RowTexts(row, cells);
        file.WriteLine(cells);
    }
}
