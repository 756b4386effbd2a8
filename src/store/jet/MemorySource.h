// A Jet source held in memory: tables and rows put in by hand, for tests
// and benchmarks of the converter.
#pragma once

#include "store/jet/JetSource.h"

namespace gv::jet {

class MemorySource : public JetSource {
public:
    struct Table {
        JetTable def;
        std::vector<JetRow> rows;
    };
    std::vector<Table> data;

    Table& add(JetTable def) {
        data.push_back({std::move(def), {}});
        return data.back();
    }

    Result<std::vector<JetTable>> tables() override {
        std::vector<JetTable> out;
        for (const auto& t : data) {
            out.push_back(t.def);
            out.back().rows = static_cast<int64_t>(t.rows.size());
        }
        return out;
    }

    Status readRows(const JetTable& table, const JetRowFn& row) override {
        for (const auto& t : data)
            if (t.def.name == table.name) {
                for (const auto& r : t.rows)
                    row(r);
                return Status::success();
            }
        return Status::failure("no table " + table.name);
    }
};

} // namespace gv::jet
