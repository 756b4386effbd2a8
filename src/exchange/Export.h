// Export: the whole library into an update file, all twelve sections.
#pragma once

#include "exchange/UpdateFile.h"
#include "store/Status.h"

#include <array>
#include <functional>
#include <string>

namespace gv {

inline constexpr const char* kExportFileTitle = "Set Export File Name";
inline constexpr const char* kUpdateFileFilter = "Text (*.txt)|*.txt|All Files|*.*";
inline constexpr const char* kExportOverwriteSuffix =
    " already exists - do you want to overwrite this file?";
inline constexpr const char* kExportOverwriteTitle = "File exists!";
inline constexpr const char* kExportDoneMessage = "Export Completed Successfully!";
inline constexpr const char* kExportDoneTitle = "Finished!";
inline constexpr const char* kExportCancelledMessage = "Export terminated by user!";
inline constexpr const char* kExportCancelledTitle = "Aborted!";

// "Exporting dates ..." and so on.
const char* exportStatusText(Section s);

// What a caller shows while the export runs. Every member may be empty.
struct ExportHost {
    StatusTextFn status;                              // section text; empty at the end
    std::function<void(int value, int max)> progress; // once per record
    std::function<bool()> cancelled;                  // tested before each record
};

struct ExportResult {
    // ok with the finished or the cancelled message; a failure when the
    // library could not be read or the file not written.
    Status status;
    bool cancelled = false;
    std::array<int, kSectionCount> counts{}; // the count line of each section written
};

// Writes the library at `libraryPath` into `filePath` (replacing it). A
// cancelled export keeps what was written up to the last record.
ExportResult ExportLibrary(const std::string& libraryPath, const std::string& filePath,
                           const ExportHost& host = {});

} // namespace gv
