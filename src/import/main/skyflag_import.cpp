// skyflag-import: turns a radiation station's measurement files into a ready skyflag working directory.
#include <cstdio>
#include <string>
#include <vector>

#include "import/import_command_line.h"
#include "import/import_error.h"
#include "import/importer.h"
#include "skyflag_version.h"
#include "textio/fatal_error.h"
#include "textio/standard_descriptors.h"
#include "textio/stop_signals.h"

namespace {

void print_report(const skyflag::ImportReport& report) {
    // The temporary strings live until the whole printf call has ended, so their c_str() pointers
    // hold while it prints.
    std::printf("skyflag-import: %zu %s file(s), %ld minutes from %s to %s UTC, site %s\n", report.files,
                std::string(skyflag::format_name(report.format)).c_str(), report.minutes,
                skyflag::to_text(report.first).c_str(), skyflag::to_text(report.last).c_str(),
                skyflag::to_text(report.site).c_str());
    std::printf("wrote %s; run the quality control with: skyflag -C %s\n", report.workdir.c_str(), report.workdir.c_str());
    // Goes to stderr, so that it is still seen when the report on stdout is redirected.
    if (!report.configurationBackup.empty()) {
        std::fprintf(stderr, "skyflag-import: the skyflag.cnf replaced differed from the new one; it was kept as %s\n",
                     report.configurationBackup.c_str());
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    using skyflag::ImportStatus;
    // Comes before anything opens a file: a file opened while descriptor 1 or 2 is closed could
    // take that number and receive the messages printed there.
    skyflag::open_closed_standard_descriptors();
    skyflag::StopSignals stopSignals;  // SIGINT, SIGTERM, SIGHUP: the staged files are removed, then the import ends
    try {
        const skyflag::ImportCommand command =
            skyflag::parse_import_command(std::vector<std::string>(argv + (argc > 0), argv + argc));
        if (command.action == skyflag::ImportCommand::Action::Help) {
            std::fputs(skyflag::import_help().c_str(), stdout);
            return static_cast<int>(ImportStatus::Done);
        }
        if (command.action == skyflag::ImportCommand::Action::Version) {
            std::printf("skyflag-import %s\n", skyflag::kSkyflagVersion);
            return static_cast<int>(ImportStatus::Done);
        }
        print_report(skyflag::run_import(command.request, stopSignals.request()));
        return static_cast<int>(ImportStatus::Done);
    } catch (const skyflag::ImportInterrupted&) {
        // stopSignals is declared outside the try block so that it still exists here, where the
        // signal's number is needed.
        stopSignals.end_by_received_signal("skyflag-import: interrupted by signal " +
                                           std::to_string(stopSignals.received()) +
                                           "; the working directory was left as it was");
    } catch (const skyflag::ImportError& error) {
        std::fprintf(stderr, "skyflag-import: %s\n", error.what());
        // The usage line follows only errors of the command line; other refusals print their
        // reason alone. The error's status becomes the exit code.
        if (error.status() == ImportStatus::Usage) std::fprintf(stderr, "%s\n", skyflag::kImportUsage);
        return static_cast<int>(error.status());
    } catch (const skyflag::FatalError& error) {
        std::fprintf(stderr, "skyflag-import: %s: %s\n", error.file().c_str(), skyflag::fatal_reason(error.code()));
        return static_cast<int>(ImportStatus::WorkdirRefused);
    } catch (const std::exception& error) {
        // Handlers are tried in order, so this general one stays last: further up it would also
        // take those types above that derive from std::exception, and their own messages and exit
        // codes would be lost.
        std::fprintf(stderr, "skyflag-import: %s\n", error.what());
        return static_cast<int>(ImportStatus::WorkdirRefused);
    }
}
