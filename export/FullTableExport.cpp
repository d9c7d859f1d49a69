#include "export/FullTableExport.h"

#include "export/TextFileWriter.h"

void WriteFullTable(const StringGrid& grid, const std::string& path) {
    const std::int32_t colCount = grid.ColCount();
    const std::int32_t rowCount = grid.RowCount();
    TextFileWriter file(path);
    for (std::int32_t row = 0; row < rowCount; ++row) {
        for (std::int32_t col = 0; col + 1 < colCount; ++col) {
            file.WriteField(grid.CellText(col, row));
        }
        file.EndLine(grid.CellText(colCount - 1, row));
    }
    file.Close();
}
