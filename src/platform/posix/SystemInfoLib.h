// System information for scripts (the misc object's info query) and for the
// configuration dialog's system report, answered from the machine itself:
// /proc, statvfs and uname. It takes the place of the outside library the
// original engine loaded, so the start-up check for it always succeeds.
//
// A key is "CATEGORY,Item" or "CATEGORY,Item,argument", compared without
// regard to letter case. The answers the engine relies on:
//   MEM,TotalMemory  MEM,AvailMemory    physical memory, bytes
//   MEM,TotalPage    MEM,AvailPage      memory plus swap, bytes
//   DRIVE,drives                         the drive letters: "C"
//   DRIVE,Total,d    DRIVE,Avail,d      size and space free to the player, bytes
//   DRIVE,Name,d  DRIVE,Type,d  DRIVE,FileSystem,d
// Byte counts are plain decimal numbers, which the callers divide by 1048576.
// Drive "C" (any letter, with or without ":\") is the file system that holds
// the game folder, where the game keeps its saves; an argument starting with
// "/" names a folder directly. Also answered: CPU,Name, CPU,vender,
// CPU,Famiry, CPU,Model, CPU,Stepping, CPU,clock (MHz), CPU,L1Cache and
// CPU,L2Cache (KB), CPU,MMX, CPU,SSE, CPU,SSE2, CPU,3DNow, CPU,HTT, CPU,X8664
// ("TRUE" or "FALSE"), OS,Name, OS,Build, OS,CSDVersion. Any other key, or a
// figure the machine does not give, answers empty.
#pragma once

#include <string>
#include <string_view>

namespace vek {

// The answer in Shift-JIS, or empty.
std::string SystemInfo(std::string_view key);

}  // namespace vek
