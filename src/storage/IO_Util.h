#pragma once

// Folder helpers used when a downloaded level set is taken into use.

#include <string>

class IO_Util {
  public:
    // Moves the files lying directly in `sourcePath` into `destPath`, replacing files of the same
    // name; sub-folders of the source are neither moved nor entered. A missing source does
    // nothing. Throws std::runtime_error ("创建目标目录失败：" + cause) when the destination cannot
    // be made; an error while moving is raised too, and the files moved before it stay moved.
    static void MoveFolderOnlyFiles(const std::string& sourcePath, const std::string& destPath);
};
