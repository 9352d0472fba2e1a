// A plain text table: columns padded to their widest cell, two blanks apart.
#pragma once

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace rw::host {

// Gathers rows in memory and writes nothing until print, because a column's width is known only
// once the headers and the rows have been measured. The headers fix the number of measured
// columns, and cells match them by position alone.
class TextTable {
public:
    explicit TextTable(std::vector<std::string> headers) : headers_(std::move(headers)) {}
    void add(std::vector<std::string> row) { rows_.push_back(std::move(row)); }

    void print(std::ostream& out) const {
        std::vector<std::size_t> widths(headers_.size(), 0);
        auto measure = [&widths](const std::vector<std::string>& row) {
            for (std::size_t i = 0; i < row.size() && i < widths.size(); ++i)
                widths[i] = std::max(widths[i], row[i].size());
        };
        measure(headers_);
        for (const auto& r : rows_)
            measure(r);
        auto line = [&](const std::vector<std::string>& row) {
            std::string text;
            for (std::size_t i = 0; i < row.size(); ++i) {
                text += row[i];
                // The last cell of a row needs no padding. In a column 6 wide, a 4-character cell
                // is followed by 2 + 2 = 4 blanks.
                if (i + 1 < row.size() && i < widths.size())
                    text += std::string(widths[i] - std::min(widths[i], row[i].size()) + 2, ' ');
            }
            // An empty last cell would otherwise leave the previous column's padding at the end of
            // the line.
            while (!text.empty() && text.back() == ' ')
                text.pop_back();
            out << "  " << text << "\n";
        };
        line(headers_);
        for (const auto& r : rows_)
            line(r);
        if (rows_.empty())
            out << "  (none)\n";
    }

private:
    std::vector<std::string> headers_;
    std::vector<std::vector<std::string>> rows_;
};

} // namespace rw::host
