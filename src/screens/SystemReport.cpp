// The system report (see SystemReport.h).
#include "screens/SystemReport.h"

#include <cstdio>
#include <vector>

#include "base/ShiftJis.h"
#include "services/SettingsText.h"
#include "services/SystemConfigLib.h"

namespace vek {

// Collects the report as a vector of lines and joins them only at the end. The settings and
// `facts` are printed directly, and every other figure goes through `query`. If `query` is an
// empty function, every asked figure takes its fallback and the drive section stays empty.
std::string BuildSystemReport(const TSystemData& s, const TReportFacts& facts,
                              const std::function<std::string(std::string_view)>& query) {
    std::vector<std::string> lines;
    // Gives the answer, or `fallback` when `query` is empty or answers an empty string. The
    // default fallback is "N/A", so a failed query still fills its place on the line.
    auto ask = [&](const std::string& key, const std::string& fallback = "N/A") {
        std::string v = query ? query(key) : std::string();
        return v.empty() ? fallback : v;
    };
    // Byte counts shown in megabytes; a figure that is not a number is 0.
    auto megabytes = [&](const std::string& key) {
        // Divides twice by 1024 and truncates: 1610612736 bytes gives "1536", and 1048575 bytes
        // gives "0".
        const auto v = ParseSettingInt64(query ? query(key) : std::string());
        return std::to_string(v ? *v / 1024 / 1024 : 0);
    };
    // The label and value are joined with no separator, so each label carries its own padding to
    // seven characters and its colon.
    auto line = [&](const char* label, const std::string& value) { lines.push_back(label + value); };
    auto number = [&](const char* label, int32_t value) { line(label, std::to_string(value)); };

    // Section headings go through Sjis because they hold non-ASCII marks and the report is
    // Shift-JIS.
    lines.push_back(Sjis("■APPLICATION"));
    line("Date   :", facts.date);
    line("Name   :", facts.title);
    line("Path   :", facts.executable);
    // The executable's file version is asked by its path; the next line, with a blank label, sets
    // the game's own version text under it.
    line("Version:", ask("File,FileVersion," + facts.executable));
    line("       :", facts.gameVersion);
    line("Type   :", "Relese");
    lines.push_back(Sjis("■CONFIG"));
    // The settings are printed as plain integers with no unit.
    number("Screen :", s.FullScreen);
    number("Color  :", s.ColorMode);
    number("FPSLim :", s.FPSLimit);
    number("IL     :", s.Interlace);
    number("SndLen :", s.StreamLength);
    number("Movie  :", s.MovieDecoder);
    number("CRC    :", s.CRCCheck);
    number("Cache  :", s.CacheSize);
    lines.push_back(Sjis("■OS"));
    line("Name   :", ask("OS,Name"));
    line("Version:", "Build " + ask("OS,Build") + " (" + ask("OS,CSDVersion") + ")");
    lines.push_back(Sjis("■DirectX"));
    line("Version:", ask("DirectX,Version") + Sjis(" 以上"));
    // Each DLL name is padded with spaces to seven characters so its colon lines up with the
    // labels: "d3d8" becomes "d3d8   :".
    for (const char* dll : {"ddraw", "dsound", "dinput", "d3d8", "d3d9"}) {
        std::string label = dll;
        label.resize(7, ' ');
        lines.push_back(label + ":" + ask(std::string("File,FileVersion,") + dll + ".dll"));
    }
    lines.push_back(Sjis("■CPU"));
    line("Name   :", ask("CPU,Name") + " (famiry" + ask("CPU,Famiry") + "/model" + ask("CPU,Model") + "/stepping" +
                         ask("CPU,Stepping") + ")");
    line("Vender :", ask("CPU,vender"));
    line("Clock  :", ask("CPU,clock") + "MHz");
    line("L1Cache:", ask("CPU,L1Cache") + "KB");
    line("L2Cache:", ask("CPU,L2Cache") + "KB");
    line("MMX    :", ask("CPU,MMX"));
    line("SSE    :", ask("CPU,SSE"));
    line("SSE2   :", ask("CPU,SSE2"));
    line("3DNow  :", ask("CPU,3DNow"));
    line("HTT    :", ask("CPU,HTT"));
    line("x8664  :", ask("CPU,X8664"));
    lines.push_back(Sjis("■MEMORY"));
    // Available memory comes before total, both in megabytes, e.g. "512/2048MB".
    line("Memory :", megabytes("MEM,AvailMemory") + "/" + megabytes("MEM,TotalMemory") + "MB");
    line("Page   :", ask("MEM,AvailPage") + "/" + ask("MEM,TotalPage"));
    lines.push_back(Sjis("■DISPLAY/VGA"));
    line("Name   :", ask("DISPLAY,Name,0"));
    line("State  :", ask("DISPLAY,Width") + "x" + ask("DISPLAY,Height") + " " + ask("DISPLAY,Color") + "bit " +
                         ask("DISPLAY,Refresh") + "Hz");
    lines.push_back(Sjis("■SOUND"));
    line("Name   :", ask("SOUND,Name,0"));
    lines.push_back(Sjis("■DRIVE"));
    // The answer is a comma-separated list of drive names. Empty entries are skipped, so "C,,D"
    // gives drives C and D.
    const std::string drives = query ? query("DRIVE,drives") : std::string();
    size_t start = 0;
    while (start < drives.size()) {
        size_t comma = drives.find(',', start);
        if (comma == std::string::npos) comma = drives.size();
        const std::string d = drives.substr(start, comma - start);
        // At the last entry `comma` equals the size, so `start` passes the end and the loop stops.
        start = comma + 1;
        if (d.empty()) continue;
        lines.push_back(d + ":\\    :" + ask("DRIVE,Name," + d) + " [" + ask("DRIVE,Type," + d) + "]");
        // The file system uses an empty fallback, so a failed query leaves nothing after "MB"
        // rather than "N/A".
        lines.push_back(std::string(" ") + "      :" + megabytes("DRIVE,Avail," + d) + "/" +
                        megabytes("DRIVE,Total," + d) + "MB " + ask("DRIVE,FileSystem," + d, ""));
    }
    std::string report;
    // Every line, the last included, ends in CR LF.
    for (const std::string& l : lines) report += l + "\r\n";
    return report;
}

}  // namespace vek
