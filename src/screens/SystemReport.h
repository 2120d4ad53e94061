// The configuration dialog's system report: the lines a player copies into
// a support request, each figure asked of the system information service
// ("N/A" for a query that fails).
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace vek {

struct TSystemData;

struct TReportFacts {
    std::string date;         // the current date
    std::string title;        // the application title
    std::string executable;   // the program's path
    std::string gameVersion;  // the text scripts set ("sys v")
};

// `query` answers a key ("CPU,Name" ...) in Shift-JIS, empty when it fails.
// The report is Shift-JIS, lines separated by CR LF.
std::string BuildSystemReport(const TSystemData& settings, const TReportFacts& facts,
                              const std::function<std::string(std::string_view)>& query);

}  // namespace vek
