// collect, export and plot of the command-line tool against real SQLite archives, the simulated
// instrument in process on virtual time.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <cmath>

#include "cli_rig.h"
#include "sim/records_commands.h"
#include "store/record_archive.h"

namespace vrn::cli::test {
namespace {

// The instrument logs a reading, DATE and TIME every minute from 2026-01-01.
struct ArchiveCliRig : CliRig {
    QTemporaryDir dir;
    std::string archive = dir.filePath(QStringLiteral("archive.db")).toStdString();

    ArchiveCliRig() {
        sim::SimSetup& s = instrument.state.setup;
        s.fieldsPerRecord = 3;
        s.fields[0] = {"AIR TEMP", 0, 5, 1};
        s.fields[1] = {"DATE", 1, 6, 0};
        s.fields[2] = {"TIME", 2, 6, 0};
        // Its clock fails now and then: those records cannot be keyed.
        instrument.state.records = {6000, 1767225600, 60, 4999};
    }
    bool keyed(uint32_t r) const {
        return !std::isnan(sim::loggedValue(instrument.state.setup, instrument.state.records, r, 1)) &&
               !std::isnan(sim::loggedValue(instrument.state.setup, instrument.state.records, r, 2));
    }
    std::string file(const std::string& name) const {
        const auto& bytes = files.files.at(name);
        return {bytes.begin(), bytes.end()};
    }
};

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find("\r\n", start);
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 2;
    }
    return lines;
}

TEST(ArchiveCommands, CollectThenExportGivesTheRecordFileWithoutTheUntimedRecords) {
    ArchiveCliRig rig;
    int unkeyed = 0;
    for (uint32_t r = 1000; r < 6000; ++r)
        unkeyed += rig.keyed(r) ? 0 : 1;
    ASSERT_GT(unkeyed, 0) << "the memory has no record without a time to check";
    ASSERT_EQ(rig.run({"--simulate", "collect", rig.archive, "--station", "north", "--count", "5000"}),
              kExitOk)
        << rig.err.str();
    EXPECT_EQ(rig.out.str().find("WRITING RECORDS TO FILE"), std::string::npos) << rig.out.str();
    EXPECT_NE(rig.out.str().find("STORING RECORDS IN " + rig.archive +
                                 "...\nRECORDS: 5000, NEW: " + std::to_string(5000 - unkeyed) +
                                 ", WITHOUT DATE OR TIME: " + std::to_string(unkeyed) +
                                 "\nNEWEST: 2026-01-05 03:59:00 UTC\n"),
              std::string::npos)
        << rig.out.str();
    ASSERT_EQ(rig.run({"--simulate", "collect", rig.archive, "--station", "north", "--count", "5000"}),
              kExitOk);
    EXPECT_NE(rig.out.str().find("RECORDS: 5000, NEW: 0,"), std::string::npos) << rig.out.str();

    ASSERT_EQ(rig.run({"--simulate", "get-records", "5000", "got.txt"}), kExitOk) << rig.err.str();
    ASSERT_EQ(rig.run({"export", rig.archive, "--station", "north", "all.txt"}), kExitOk) << rig.err.str();
    EXPECT_TRUE(
        rig.out.str().starts_with("RECORDS: " + std::to_string(5000 - unkeyed) + ", FROM 2026-01-01 "))
        << rig.out.str();
    std::vector<std::string> got = linesOf(rig.file("got.txt"));
    const std::vector<std::string> exported = linesOf(rig.file("all.txt"));
    ASSERT_GT(exported.size(), 3U);
    EXPECT_EQ(exported[0], std::to_string(5000 - unkeyed) + " RECORDS");
    EXPECT_EQ(exported[2], "AIR TEMP,DATE,TIME");
    std::erase_if(got, [](const std::string& line) {
        return line.find(",-99999,") != std::string::npos || line.ends_with(",-99999");
    });
    EXPECT_EQ(std::vector<std::string>(exported.begin() + 3, exported.end()),
              std::vector<std::string>(got.begin() + 3, got.end()));

    // A day of it, the --to date taking in its whole day (its first and last minutes have a time).
    ASSERT_TRUE(rig.keyed(2880) && rig.keyed(4319));
    ASSERT_EQ(rig.run({"export", rig.archive, "--station", "north", "--from", "2026-01-03", "--to",
                       "2026-01-03", "--delimiter", "tab", "day.txt"}),
              kExitOk)
        << rig.err.str();
    const std::vector<std::string> day = linesOf(rig.file("day.txt"));
    EXPECT_EQ(day[2], "AIR TEMP\tDATE\tTIME");
    EXPECT_NE(day[3].find("\t01/03/2026\t00:00:00"), std::string::npos) << day[3];
    EXPECT_NE(day.back().find("\t01/03/2026\t23:59:00"), std::string::npos) << day.back();
}

TEST(ArchiveCommands, RefusalsTellWhyAndStoreNothing) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
        int exit;
        const char* says;
    };
    const std::vector<Row> rows = {
        {"collect without an archive",
         {"--simulate", "collect"},
         kExitUsage,
         "error: collect: ARCHIVE is missing"},
        {"collect without a station or serial number",
         {"--simulate", "collect", "@"},
         kExitUsage,
         "name the station with --station"},
        {"count 0",
         {"--simulate", "collect", "@", "--station", "n", "--count", "0"},
         kExitUsage,
         "--count takes"},
        {"offset without minutes' colon",
         {"--simulate", "collect", "@", "--station", "n", "--utc-offset", "+0130"},
         kExitUsage,
         "--utc-offset takes"},
        {"offset beyond 14 hours",
         {"--simulate", "collect", "@", "--station", "n", "--utc-offset", "+15:00"},
         kExitUsage,
         "--utc-offset takes"},
        {"too many records for the format",
         {"--simulate", "collect", "@", "--station", "n", "--count", "999999"},
         kExitUsage,
         "a maximum of 720896 records"},
        {"archive in a folder that is not there",
         {"--simulate", "collect", "/nonexistent/folder/a.db", "--station", "n"},
         kExitArchive,
         "cannot open the archive"},
        {"export without a station",
         {"export", "@", "out.txt"},
         kExitUsage,
         "error: export: --station is missing"},
        {"export of an unknown station",
         {"export", "@", "--station", "x", "out.txt"},
         kExitUsage,
         "no station \"x\""},
        {"export with a bad time",
         {"export", "@", "--station", "x", "--from", "2026-02-30", "out.txt"},
         kExitUsage,
         "--from takes a UTC time"},
        {"plot range without a station",
         {"plot", "@", "o.png", "--from", "2026-01-01"},
         kExitUsage,
         "error: plot: --from goes with --station"},
    };
    for (const Row& row : rows) {
        ArchiveCliRig rig;
        // An empty archive is there: reading one that is not is refused before its stations.
        std::string made;
        ASSERT_TRUE(store::RecordArchive::open(rig.archive, made)) << made;
        std::vector<std::string> args = row.args;
        for (std::string& a : args)
            if (a == "@") a = rig.archive;
        EXPECT_EQ(rig.run(args), row.exit) << row.name << ": " << rig.err.str();
        EXPECT_NE(rig.err.str().find(row.says), std::string::npos) << row.name << ": " << rig.err.str();
        EXPECT_EQ(rig.out.str().find("RECORDS:"), std::string::npos) << row.name;
        EXPECT_TRUE(rig.files.files.empty()) << row.name;
    }
}

// A retrieval that ends before its download says so in the document too, as the other commands do.
TEST(ArchiveCommands, ACollectionRefusedByTheRetrievalHasItsOutcome) {
    ArchiveCliRig rig;
    std::string made;
    ASSERT_TRUE(store::RecordArchive::open(rig.archive, made)) << made;
    EXPECT_EQ(
        rig.run({"--simulate", "--json", "collect", rig.archive, "--station", "n", "--count", "999999"}),
        kExitUsage);
    const QJsonObject outcome = QJsonDocument::fromJson(QByteArray::fromStdString(rig.out.str()))
                                    .object()[QStringLiteral("outcome")]
                                    .toObject();
    EXPECT_EQ(outcome[QStringLiteral("kind")].toString(), QStringLiteral("refused")) << rig.out.str();
    EXPECT_EQ(outcome[QStringLiteral("reason")].toString().toStdString(),
              "With 3 Fields Per Record, a maximum of 720896 records may be retrieved.");
}

TEST(ArchiveCommands, AFormatWithoutDateAndTimeIsRefusedBeforeTheDownload) {
    ArchiveCliRig rig;
    rig.instrument.state.setup.fields[2].type = 0;
    EXPECT_EQ(rig.run({"--simulate", "collect", rig.archive, "--station", "north"}), kExitUsage);
    EXPECT_NE(rig.err.str().find("has no Date field and Time field"), std::string::npos) << rig.err.str();
    for (const std::string& command : rig.instrument.commandLog)
        EXPECT_FALSE(command.starts_with("CMD340")) << command;
}

// A clock offset other than the station's would key every record a second time: refused, naming
// both, before anything is asked of the instrument, unless it is given as the new one.
TEST(ArchiveCommands, AnotherUtcOffsetIsRefusedUnlessItIsTheNewOne) {
    ArchiveCliRig rig;
    ASSERT_EQ(rig.run({"--simulate", "collect", rig.archive, "--station", "north", "--count", "100",
                       "--utc-offset", "+01:00"}),
              kExitOk)
        << rig.err.str();
    const size_t held = rig.out.str().find("NEW: ");
    ASSERT_NE(held, std::string::npos);
    const std::string firstNew = rig.out.str().substr(held, rig.out.str().find(',', held) - held);
    rig.instrument.commandLog.clear();
    EXPECT_EQ(rig.run({"--simulate", "collect", rig.archive, "--station", "north", "--count", "100",
                       "--utc-offset", "+02:00"}),
              kExitUsage);
    EXPECT_NE(rig.err.str().find("station north is held with the UTC offset +01:00, not +02:00"),
              std::string::npos)
        << rig.err.str();
    EXPECT_NE(rig.err.str().find("--new-utc-offset +02:00"), std::string::npos) << rig.err.str();
    EXPECT_TRUE(rig.instrument.commandLog.empty());
    // The same records under the new offset are the ones held.
    for (int run = 0; run < 2; ++run) {
        ASSERT_EQ(rig.run({"--simulate", "collect", rig.archive, "--station", "north", "--count", "100",
                           run == 0 ? "--new-utc-offset" : "--utc-offset", "+02:00"}),
                  kExitOk)
            << rig.err.str();
        EXPECT_NE(rig.out.str().find("RECORDS: 100, NEW: 0,"), std::string::npos) << rig.out.str();
    }
    ASSERT_EQ(rig.run({"export", rig.archive, "--station", "north", "all.txt"}), kExitOk) << rig.err.str();
    EXPECT_EQ("NEW: " + rig.file("all.txt").substr(0, rig.file("all.txt").find(' ')), firstNew);
    EXPECT_EQ(rig.run({"--simulate", "collect", rig.archive, "--station", "north", "--utc-offset", "+02:00",
                       "--new-utc-offset", "+03:00"}),
              kExitUsage);
    EXPECT_NE(rig.err.str().find("does not go with"), std::string::npos) << rig.err.str();
}

// A password in an archive's URL shows nowhere: not in the errors on stderr, not in --json's
// arguments and errors, however the command fails.
TEST(ArchiveCommands, APasswordInTheArchiveUrlShowsNowhere) {
    const std::string url = "postgresql://vrn:s3cr%40t@127.0.0.1:1/weather?connect_timeout=2";
    const std::string shown = "postgresql://vrn:***@127.0.0.1:1/weather?connect_timeout=2";
    struct Row {
        const char* name;
        std::vector<std::string> args;
        int exit;
        std::string says;
    };
    const std::vector<Row> rows = {
        {"collect, no server",
         {"--simulate", "collect", url, "--station", "n"},
         kExitArchive,
         "cannot open the archive " + shown},
        {"export, no server",
         {"export", url, "--station", "n", "out.txt"},
         kExitArchive,
         "cannot open the archive " + shown},
        {"plot of it as a file", {"plot", url, "out.png"}, kExitUsage, "cannot read " + shown},
        {"a mistake in the command line", {"collect", url, "extra"}, kExitUsage, "unexpected argument extra"},
        {"not a URL",
         {"export", "postgresql://vrn:s3cr%40t@db:99999/w", "--station", "n", "out.txt"},
         kExitArchive,
         "postgresql://vrn:***@db:99999/w"},
        {"in an option",
         {"export", "postgresql:///w?host=/nonexistent&password=s3cr%40t", "--station", "n", "out.txt"},
         kExitArchive,
         "postgresql:///w?host=/nonexistent&password=***"},
    };
    for (const Row& row : rows) {
        for (const bool json : {false, true}) {
            ArchiveCliRig rig;
            std::vector<std::string> args = row.args;
            if (json) args.insert(args.begin(), "--json");
            EXPECT_EQ(rig.run(args), row.exit) << row.name << rig.err.str();
            const std::string all = rig.out.str() + rig.err.str();
            EXPECT_EQ(all.find("s3cr"), std::string::npos) << row.name << ": " << all;
            EXPECT_NE(rig.err.str().find(row.says), std::string::npos) << row.name << ": " << rig.err.str();
            if (json) {
                EXPECT_NE(rig.out.str().find("***"), std::string::npos) << row.name << rig.out.str();
            }
        }
    }
}

}  // namespace
}  // namespace vrn::cli::test
