#pragma once

#include <string>
#include <vector>

namespace vq {

// The MetaTrader 4 terminal folders right under the program-files folder: the subfolders that
// hold a file "terminal.exe", in the order the file system lists them.
std::vector<std::string> FindTerminalFolders();

// The folder offered when no terminal is installed yet.
std::string DefaultTerminalFolder();

} // namespace vq
