// The PostgreSQL address without its password, the form the README shows: the password comes
// from PGPASSWORD or from a password file, never from the command line.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <regex>

#include "server/server_fixture.h"

namespace bg::testing {
namespace {

// Restores an environment variable as it was when the test ends.
class EnvironmentVariable {
 public:
  explicit EnvironmentVariable(const char* name) : name_(name) {
    if (const char* value = std::getenv(name)) old_ = value;
  }
  ~EnvironmentVariable() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }
  void Set(const std::string& value) { ::setenv(name_, value.c_str(), 1); }
  void Unset() { ::unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(PostgresPasswordTest, TheAddressNeedsNoPasswordWhenTheEnvironmentOrAFileHasIt) {
  if (!TestPostgresUrl()) GTEST_SKIP() << "set BG_TEST_POSTGRES_URL to test PostgreSQL";
  TestDatabase database(StorageKind::Postgres);
  // postgresql://USER:PASSWORD@HOST:PORT/DB...
  const std::regex parts(R"(^(postgres(?:ql)?://)([^:@/]+):([^@/]*)@([^:/]+):(\d+)/([^?]+)(.*)$)");
  std::smatch m;
  const std::string url = database.settings().databaseUrl;
  if (!std::regex_match(url, m, parts)) GTEST_SKIP() << "BG_TEST_POSTGRES_URL carries no password to take out";
  const std::string user = m[2], password = m[3], host = m[4], port = m[5], db = m[6];
  database.settings().databaseUrl = std::string(m[1]) + user + "@" + host + ":" + port + "/" + db + std::string(m[7]);

  EnvironmentVariable pgPassword("PGPASSWORD"), pgPassFile("PGPASSFILE");
  TempDir dir("bg-pgpass");
  const std::string none = (dir.path() / "none").string();
  pgPassword.Unset();
  pgPassFile.Set(none);
  EXPECT_THROW(database.Open(1), server::StorageError);

  pgPassword.Set(password);
  EXPECT_NO_THROW(database.Open(1));

  pgPassword.Unset();
  const std::string file = (dir.path() / "pgpass").string();
  std::ofstream(file) << host << ":" << port << ":" << db << ":" << user << ":" << password << "\n";
  ::chmod(file.c_str(), 0600);
  pgPassFile.Set(file);
  EXPECT_NO_THROW(database.Open(1));
}

}  // namespace
}  // namespace bg::testing
