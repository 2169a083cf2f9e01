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
#include "run/command_line.h"
#include "run/configuration_console.h"
#include "run/derive_settings.h"
#include "run/doubtful_settings.h"
#include "run/example_folder.h"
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

std::string trimmed(const std::string& field) { return field.substr(0, field.find(' ')); }

std::string working_directory() {
    std::error_code unknown;
    return std::filesystem::current_path(unknown).string();
}

// Why the run ended early (exit status 1), for one line on standard error beside the console's message, so that
// a caller that keeps only standard error (a scheduler, skyflag-batch's failed.txt) learns the cause. It is said
// when the run has ended, unless a stop signal ended it: that one's message says how far the run got.
struct EarlyEnd {
    std::string cause;
    std::string advice;  // what to do about it, when there is something to say

    int status(std::string why, std::string whatToDo = "") {
        cause = std::move(why);
        advice = std::move(whatToDo);
        return 1;
    }
    void explain() const {
        if (cause.empty()) return;
        std::fprintf(stderr, "skyflag: %s; the run ends with exit status 1%s\n", cause.c_str(),
                     advice.empty() ? "" : (". " + advice).c_str());
    }
};

void report_open_failure(Console& console, const std::string& nameField) {
    write_free(console, {"======================================================"});
    write_free(console, {"=======  Error opening \"", nameField, "\"   =========="});
    write_free(console, {"     >>>>>  hit ENTER to end program  <<<<<"});
    console.wait_for_line();
}

int configuration_open_failure(EarlyEnd& end) {
    const std::string name = trimmed(kConfigurationName);
    std::error_code unknown;
    if (std::filesystem::exists(name, unknown)) {
        return end.status("cannot open " + name + " in " + working_directory() + " (not a readable file)");
    }
    return end.status("no " + name + " in " + working_directory(),
                      "This is not a working directory: skyflag-import makes one from measurement files (see "
                      "skyflag-import(1)), and the example in " + example_folder() + " is one to copy");
}

void warn_about_doubtful_settings(const Settings& settings) {
    for (const DoubtfulSetting& doubtful : doubtful_settings(settings)) {
        std::fprintf(stderr, "skyflag: warning: %s %s: %s; the run goes on with it. Fix: %s\n",
                     trimmed(kConfigurationName).c_str(), doubtful.setting.c_str(), doubtful.problem.c_str(),
                     doubtful.fix.c_str());
    }
}

// The run-wide outputs, closed (and their last lines written) on every way the run ends. The summary's header
// and each row reach the file as they are written: a disk that the record lines fill later leaves every row of
// the data files finished before it in the summary.
struct RunWideFiles {
    OutputFile summary{trimmed(kSummaryName), Flushing::EveryRecord};
    std::unique_ptr<OutputFile> combined;

    int end_of_run(int status) {
        summary.close();
        if (combined) combined->close();
        return status;
    }
};

// Reads the configuration, writing its echo log and showing it on the console; false when the file cannot be
// opened or a check failed. An entry that cannot be read is a fatal error.
bool read_settings(Console& console, Settings& settings, EarlyEnd& end) {
    auto configuration = InputFile::open(trimmed(kConfigurationName));
    if (!configuration) {
        report_open_failure(console, kConfigurationName);
        configuration_open_failure(end);
        return false;
    }
    OutputFile echoLog(kConfigEchoLog);
    const ConfigurationRead read = read_configuration(*configuration);
    for (const std::string& record : read.echo) echoLog.write_record(record);
    show_configuration_read(console, read);
    if (read.fault) throw read.fault->error;
    echoLog.close();
    settings = read.settings;
    if (read.read()) return true;
    end.status("a check of " + trimmed(kConfigurationName) + " failed: " + read.failedCheck->summary());
    return false;
}

std::string counted(long count, const char* what) {
    return std::to_string(count) + " " + what + (count == 1 ? "" : "s");
}

// The run ends inside a data file at a record whose date or time layout is invalid, or by the operator's answer
// to a date or time out of range.
std::string run_ended_in_data_file(const ListControl& control) {
    return "a record of " + control.currentFile +
           " has a date or time that cannot be used, and the run was ended there (the console shows the record)";
}

// The run from the summary file to the end of the file list; returns the exit status, and for status 1 says
// why in `end`.
int run_in_working_directory(Console& console, ListControl& control, EarlyEnd& end) {
    RunWideFiles files;
    write_summary_header(files.summary);

    Settings settings;
    if (!read_settings(console, settings, end)) return files.end_of_run(1);
    warn_about_doubtful_settings(settings);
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
        return files.end_of_run(
            end.status("cannot open the file list " + trimmed(kFileListName) + " in " + working_directory()));
    }
    RecordLineWriter lines(settings, files.combined.get());
    RunOutputs outputs{files.summary, format, lines};
    const ListOutcome outcome = process_file_list(*fileList, settings, console, outputs, control);
    fileList.reset();
    if (outcome == ListOutcome::RunEnded) return files.end_of_run(end.status(run_ended_in_data_file(control)));
    return files.end_of_run(outcome == ListOutcome::Exhausted ? 0 : 1);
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
    if (lock.held_by_another()) {
        std::fprintf(stderr, "skyflag: another run is working in %s (skyflag or skyflag-import holds the folder's "
                     "lock); this run ends without touching any file\n", working_directory().c_str());
        return 1;
    }
    StopSignals stopSignals;
    SharedWork work(helper_thread_wanted(std::getenv("SKYFLAG_THREADS")));
    ListControl control{stopSignals.request(), work};
    EarlyEnd end;
    int status = 1;
    try {
        status = run_in_working_directory(console, control, end);
    } catch (...) {
        console.flush();  // while a broken pipe is still a failed write, not the end of the process
        throw;
    }
    console.flush();
    if (stopSignals.received() != 0) {
        stopSignals.end_by_received_signal(stopped_run_message(stopSignals.received(), control));
    }
    end.explain();
    return status;
}

}  // namespace skyflag
