#include "run/run_driver.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "output/flag_summary.h"
#include "output/qc_output.h"
#include "pipeline/file_list.h"
#include "pipeline/shared_work.h"
#include "run/config_reader.h"
#include "run/derive_settings.h"
#include "run/working_directory_lock.h"
#include "textio/free_form_write.h"
#include "textio/input_file.h"
#include "textio/output_file.h"
#include "textio/stop_signals.h"

namespace skyflag {

namespace {

// The fixed names in their 12-character fields, as the open-failure report shows them.
const std::string kConfigurationName = "skyflag.cnf ";
const std::string kFileListName = "skyflag.dir ";
const std::string kSummaryName = "skyflag.asc ";
const std::string kCombinedName = "skyflag.all ";
const std::string kEchoLogName = "SkyFlag.cnfread";

std::string trimmed(const std::string& field) { return field.substr(0, field.find(' ')); }

void report_open_failure(Console& console, const std::string& nameField) {
    write_free(console, {"======================================================"});
    write_free(console, {"=======  Error opening \"", nameField, "\"   =========="});
    write_free(console, {"     >>>>>  hit ENTER to end program  <<<<<"});
    console.wait_for_line();
}

// The run-wide outputs, closed (and their last lines written) on every way the run ends.
struct RunWideFiles {
    OutputFile summary{trimmed(kSummaryName)};
    std::unique_ptr<OutputFile> combined;

    int end_of_run(int status) {
        summary.close();
        if (combined) combined->close();
        return status;
    }
};

// Reads the configuration, writing its echo log; false when the file cannot be opened or a check failed.
bool read_settings(Console& console, Settings& settings) {
    auto configuration = InputFile::open(trimmed(kConfigurationName));
    if (!configuration) {
        report_open_failure(console, kConfigurationName);
        return false;
    }
    OutputFile echoLog(kEchoLogName);
    const ConfigOutcome outcome = read_configuration(*configuration, echoLog, console, settings);
    echoLog.close();
    return outcome == ConfigOutcome::Read;
}

// The run from the summary file to the end of the file list; returns the exit status.
int run_in_working_directory(Console& console, ListControl& control) {
    RunWideFiles files;
    write_summary_header(files.summary);

    Settings settings;
    if (!read_settings(console, settings)) return files.end_of_run(1);
    derive_settings(settings);

    QcOutputFormat format(settings);
    const OutputVariant combinedVariant = output_variant(settings.aflg);
    if (combinedVariant != OutputVariant::None) {
        files.combined = std::make_unique<OutputFile>(trimmed(kCombinedName));
        format.write_header(*files.combined, combinedVariant == OutputVariant::Short ? OutputVariant::Short
                                                                                     : OutputVariant::Long);
    }

    auto fileList = InputFile::open(trimmed(kFileListName));
    if (!fileList) {
        report_open_failure(console, kFileListName);
        return files.end_of_run(1);
    }
    RecordLineWriter lines(settings, files.combined.get());
    RunOutputs outputs{files.summary, format, lines};
    const ListOutcome outcome = process_file_list(*fileList, settings, console, outputs, control);
    fileList.reset();
    return files.end_of_run(outcome == ListOutcome::Exhausted ? 0 : 1);
}

std::string counted(long count, const char* what) {
    return std::to_string(count) + " " + what + (count == 1 ? "" : "s");
}

std::string stopped_run_message(int signal, const ListControl& control) {
    std::string message = "skyflag: interrupted by signal " + std::to_string(signal) +
                          "; outputs hold the complete records of " + counted(control.finishedFiles, "data file");
    if (!control.currentFile.empty() && control.currentRecords > 0) {
        message += " and " + counted(control.currentRecords, "record") + " of " + control.currentFile;
    }
    return message;
}

}  // namespace

int run_skyflag(Console& console) {
    const WorkingDirectoryLock lock;
    if (lock.held_by_another_run()) {
        std::error_code unknown;
        std::fprintf(stderr, "skyflag: another run is working in %s (its skyflag.cnf is locked); this run ends "
                     "without touching any file\n", std::filesystem::current_path(unknown).c_str());
        return 1;
    }
    StopSignals stopSignals;
    SharedWork work(helper_thread_wanted(std::getenv("SKYFLAG_THREADS")));
    ListControl control{stopSignals.request(), work};
    const int status = run_in_working_directory(console, control);
    if (stopSignals.received() != 0) {
        stopSignals.end_by_received_signal(stopped_run_message(stopSignals.received(), control));
    }
    return status;
}

}  // namespace skyflag
