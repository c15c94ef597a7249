#pragma once
// A fixed set of database connections shared by the request threads: a call takes one for its
// length and waits while all are in use.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace bg::server {

template <typename Connection>
class ConnectionPool {
 public:
  void Add(std::unique_ptr<Connection> connection) {
    {
      std::lock_guard lock(mutex_);
      idle_.push_back(std::move(connection));
    }
    available_.notify_one();
  }

  class Lease {
   public:
    explicit Lease(ConnectionPool& pool) : pool_(pool) {
      std::unique_lock lock(pool_.mutex_);
      pool_.available_.wait(lock, [&] { return !pool_.idle_.empty(); });
      connection_ = std::move(pool_.idle_.back());
      pool_.idle_.pop_back();
    }
    ~Lease() {
      if (connection_) pool_.Add(std::move(connection_));
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    Connection& operator*() { return *connection_; }
    Connection* operator->() { return connection_.get(); }
    // Puts a new connection in place of a broken one.
    void Replace(std::unique_ptr<Connection> fresh) { connection_ = std::move(fresh); }

   private:
    ConnectionPool& pool_;
    std::unique_ptr<Connection> connection_;
  };

 private:
  std::mutex mutex_;
  std::condition_variable available_;
  std::vector<std::unique_ptr<Connection>> idle_;
};

}  // namespace bg::server
