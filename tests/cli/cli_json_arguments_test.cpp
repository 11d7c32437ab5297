#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <string>
#include <vector>

#include "cli_rig.h"

namespace vrn::cli::test {
namespace {

// The document's "arguments" holds the command's own words as the parser took them: never the
// program's options or their values, always a word that happens to be the command's name, the
// command's options as given, and an archive's password hidden.
TEST(CliJsonArguments, AreTheCommandsOwnAsParsed) {
    const struct Row {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> arguments;
    } rows[] = {
        {"a file named as the command", {"--port", "X", "--trace", "T", "check", "check"}, {"check"}},
        {"the port after the command", {"get-setup", "x.set", "--port", "/dev/null"}, {"x.set"}},
        {"the command's own option",
         {"get-records", "10", "r.txt", "--delimiter", "tab", "--quiet"},
         {"10", "r.txt", "--delimiter", "tab"}},
        {"a sub-choice and its words", {"--simulate", "test", "input", "se", "1"}, {"input", "se", "1"}},
        {"the program's short options together", {"-qy", "get-setup", "x.set"}, {"x.set"}},
        {"a file whose name starts with a dash", {"get-setup", "--", "-x.set"}, {"-x.set"}},
        {"an archive's password",
         {"export", "postgresql://vrn:secret@db.example/archive", "out.txt", "--station", "st12"},
         {"postgresql://vrn:***@db.example/archive", "out.txt", "--station", "st12"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CliRig rig;
        rig.instrumentPresent = false;
        std::vector<std::string> args = {"--json"};
        args.insert(args.end(), r.args.begin(), r.args.end());
        rig.run(args);
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(rig.out.str()));
        ASSERT_TRUE(doc.isObject()) << rig.out.str();
        std::vector<std::string> arguments;
        for (const QJsonValue& word : doc.object()["arguments"].toArray())
            arguments.push_back(word.toString().toStdString());
        EXPECT_EQ(arguments, r.arguments) << rig.out.str();
        EXPECT_EQ(rig.out.str().find("secret"), std::string::npos);
    }
}

}  // namespace
}  // namespace vrn::cli::test
