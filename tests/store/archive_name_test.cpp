#include "store/archive_name.h"

#include <gtest/gtest.h>

namespace vrn::store {
namespace {

TEST(ArchiveName, PasswordsAreShownAsStars) {
    struct Row {
        const char* given;
        const char* shown;
    };
    const Row rows[] = {
        {"/var/lib/vrncomm/archive.db", "/var/lib/vrncomm/archive.db"},
        {"user:secret@archive.db", "user:secret@archive.db"},  // a file name, not a URL
        {"postgresql://vrn@db.example.org/weather", "postgresql://vrn@db.example.org/weather"},
        {"postgresql:///weather?host=/run/postgresql", "postgresql:///weather?host=/run/postgresql"},
        {"postgresql://db:5432/weather", "postgresql://db:5432/weather"},
        {"postgresql://vrn:secret@db.example.org:5432/weather",
         "postgresql://vrn:***@db.example.org:5432/weather"},
        {"postgres://vrn:secret@db/weather", "postgres://vrn:***@db/weather"},
        {"postgresql://vrn:se%40c%2Fret@db/weather", "postgresql://vrn:***@db/weather"},
        {"postgresql://vrn:se@c/ret@db/weather", "postgresql://vrn:***@db/weather"},
        {"postgresql://:secret@db/weather", "postgresql://:***@db/weather"},
        {"postgresql:///weather?host=/run/postgresql&password=secret&sslmode=require",
         "postgresql:///weather?host=/run/postgresql&password=***&sslmode=require"},
        {"postgresql://db/weather?PassWord=secret", "postgresql://db/weather?PassWord=***"},
        {"postgresql://db/weather?pass%77ord=secret", "postgresql://db/weather?pass%77ord=***"},
        {"postgresql://vrn:secret@db/weather?password=secret",
         "postgresql://vrn:***@db/weather?password=***"},
        {"postgresql://db/weather?password", "postgresql://db/weather?password"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(redactedArchive(row.given), row.shown) << row.given;
}

}  // namespace
}  // namespace vrn::store
