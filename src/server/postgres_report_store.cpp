// Usage reports in the saves' PostgreSQL database, one connection taking turns.
#include <mutex>
#include <pqxx/pqxx>

#include "server/report_store.h"

namespace bg::server {
namespace {

// Not the saves' schema lock: both may be taken by instances starting together.
constexpr long long kSchemaLock = 0x62677265706f7274;  // "bgreport"

// Run at every start, so each statement must do nothing when its object exists. An existing table
// is left as it is, even if its columns are changed here.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS reports (
  id bigserial PRIMARY KEY,
  received_at timestamptz NOT NULL,
  platform text NOT NULL,
  language text NOT NULL,
  bundle text NOT NULL,
  type text NOT NULL,
  extra text NOT NULL
);
CREATE INDEX IF NOT EXISTS reports_by_time ON reports (received_at);
)sql";

constexpr const char* kInsert =
    "INSERT INTO reports (received_at, platform, language, bundle, type, extra) "
    "VALUES (to_timestamp($1), $2, $3, $4, $5, $6)";
// Collation "C" orders by byte value, so the order does not depend on the database's locale.
constexpr const char* kCount =
    "SELECT bundle, type, count(*) FROM reports WHERE received_at >= to_timestamp($1) GROUP BY bundle, type "
    "ORDER BY bundle COLLATE \"C\", type COLLATE \"C\"";
// The id settles the order of reports with equal times. List reads the columns by position, so the
// two must change together.
constexpr const char* kList =
    "SELECT extract(epoch FROM received_at)::bigint, platform, language, bundle, type, extra FROM reports "
    "WHERE received_at >= to_timestamp($1) ORDER BY received_at, id";

// Each operation is a callback that Run calls on the single shared connection, where it opens its
// own transaction. Run may call it twice, so it must not rely on what an earlier attempt left.
class PostgresReportStore final : public ReportStore {
 public:
  explicit PostgresReportStore(std::string url) : url_(std::move(url)) {
    Run([&](pqxx::connection& c) {
      pqxx::work w(c);
      // Held until the transaction ends, so a second instance waits here and then finds the table
      // already made.
      w.exec_params("SELECT pg_advisory_xact_lock($1)", kSchemaLock);
      w.exec(kSchema);
      w.commit();
    });
  }

  void Add(const UsageReport& r) override {
    Run([&](pqxx::connection& c) {
      pqxx::work w(c);
      w.exec_params(kInsert, r.receivedAt, r.platform, r.language, r.bundle, r.type, r.extra);
      w.commit();
    });
  }

  std::vector<ReportCount> Count(int64_t since) override {
    std::vector<ReportCount> counts;
    Run([&](pqxx::connection& c) {
      // Starts empty on each attempt, so a repeated call cannot list a row twice.
      counts.clear();
      // One SELECT is consistent by itself, so no transaction block is opened.
      pqxx::nontransaction n(c);
      for (const auto& row : n.exec_params(kCount, since)) {
        counts.push_back(ReportCount{row[0].as<std::string>(), row[1].as<std::string>(), row[2].as<int64_t>()});
      }
    });
    return counts;
  }

  std::vector<UsageReport> List(int64_t since) override {
    std::vector<UsageReport> reports;
    Run([&](pqxx::connection& c) {
      reports.clear();
      pqxx::nontransaction n(c);
      for (const auto& row : n.exec_params(kList, since)) {
        reports.push_back(UsageReport{row[0].as<int64_t>(), row[1].as<std::string>(), row[2].as<std::string>(),
                                      row[3].as<std::string>(), row[4].as<std::string>(), row[5].as<std::string>()});
      }
    });
    return reports;
  }

 private:
  // A connection the database dropped is made again once; the database's errors become
  // StorageError, whose text never carries the URL.
  template <typename F>
  void Run(F&& f) {
    // Held through the query and any reconnect, as a pqxx connection must not be used by two
    // threads at once.
    std::lock_guard lock(mutex_);
    for (int attempt = 0;; ++attempt) {
      try {
        // Connects on first use and again after a break emptied the pointer.
        if (!connection_) connection_ = std::make_unique<pqxx::connection>(url_);
        f(*connection_);
        return;
      } catch (const pqxx::broken_connection& e) {
        // The first break loops round to a new connection at once, the second is thrown. The
        // pointer stays empty then, so the next call starts by connecting. A break during a commit
        // arrives as in_doubt_error instead and is not retried, which keeps a report from being
        // added twice.
        connection_.reset();
        if (attempt > 0) throw StorageError(std::string("PostgreSQL connection: ") + e.what());
      } catch (const StorageError&) {
        throw;
      } catch (const std::exception& e) {
        throw StorageError(std::string("PostgreSQL: ") + e.what());
      }
    }
  }

  std::string url_;
  std::mutex mutex_;
  std::unique_ptr<pqxx::connection> connection_;
};

}  // namespace

std::unique_ptr<ReportStore> OpenPostgresReportStore(const std::string& url) {
  return std::make_unique<PostgresReportStore>(url);
}

}  // namespace bg::server
