/*
 * DifficultyJobs lists the games, PlayDifficultyJobs plays them and Summarise folds the runs into
 * one row per level and bot. With more than one worker, forked processes draw job indexes from a
 * counter in shared memory and send each result through a pipe of their own. The parent polls
 * those pipes and files each run under its job's index, so the order in which games end does not
 * show in the results. Summarise then relies on WilsonInterval and Percentile90 for its
 * statistics.
 */
#include "app/common/difficulty.h"

#include <poll.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <map>

#include "app/common/autoplay.h"

namespace bg {

// The curve repeats every ten levels: level 10 takes index 9 (0.35), level 11 is back at index 0
// (0.90), level 17 takes index 6 (0.45). Levels below 1 count as the first.
double TargetPassRate(int level) {
  const int n = level < 1 ? 0 : (level - 1) % kLevelsPerGroup;
  return kGroupCurve[static_cast<size_t>(n)];
}

// Unlike a plain p ± error, the interval keeps a width when every game is won or lost: 0 wins of
// 10 give about [0, 0.28], 5 of 10 about [0.24, 0.76]. The clamps keep rounding from leaving 0..1.
Interval WilsonInterval(int wins, int runs) {
  if (runs <= 0) return {0, 1};
  constexpr double z = 1.959963984540054;
  const double n = runs, p = static_cast<double>(wins) / n;
  const double centre = (p + z * z / (2 * n)) / (1 + z * z / n);
  const double half = z / (1 + z * z / n) * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n));
  return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

// Takes its argument by value because it sorts it. Ten values give rank 9, the ninth smallest;
// five give ceil(4.5) = 5, the largest.
double Percentile90(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t rank = static_cast<size_t>(std::ceil(0.9 * static_cast<double>(values.size())));
  return values[std::max<size_t>(rank, 1) - 1];
}

// The same seeds serve each level and strategy, so the bots are compared over equal sets of seeds.
// Two levels, two strategies and three runs make 12 jobs; an empty level range or no runs make
// none.
std::vector<DifficultyJob> DifficultyJobs(int firstLevel, int lastLevel, const std::vector<BotStrategy>& strategies,
                                          int runs, uint64_t firstSeed) {
  std::vector<DifficultyJob> jobs;
  for (int level = firstLevel; level <= lastLevel; ++level)
    for (BotStrategy s : strategies)
      for (int k = 0; k < runs; ++k) jobs.push_back({level, s, firstSeed + static_cast<uint64_t>(k)});
  return jobs;
}

DifficultyRun PlayDifficultyJob(const DifficultyJob& job) {
  AutoplayOptions o;
  o.level = job.level;
  o.seed = job.seed;
  o.strategy = job.strategy;
  o.thinkSeconds = kPlayerSecondsPerMove;
  const AutoplayResult r = Autoplay(o);
  DifficultyRun run;
  run.level = job.level;
  run.strategy = job.strategy;
  run.seed = job.seed;
  run.won = r.won;
  run.finished = r.finished;
  run.limitType = r.limitType;
  run.limit = r.limit;
  run.used = r.used;
  run.score = r.score;
  run.stars = r.stars;
  return run;
}

namespace {

// What a worker sends back per game: its job's index and the run, as plain bytes through a pipe
// to the process that forked it (the same program, so the layout is the same on both ends).
struct Report {
  // Reports arrive in whatever order games end, and this index tells the parent where the run
  // belongs. The run must stay free of pointers, strings and the like, since only its raw bytes
  // cross over.
  uint32_t job;
  DifficultyRun run;
};

// write() may take fewer bytes than it was given, so the rest is offered again until all are gone.
// An interrupted call is retried; any other failure ends it with false.
bool WriteAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// `fd` goes back to -1 once the pipe is closed, while `pid` is kept for the final waitpid.
struct Worker {
  pid_t pid = -1;
  int fd = -1;
  std::string pending;  // bytes of a report not yet whole
};

}  // namespace

// `error` must come in empty: the parallel path judges its success by whether it is still empty at
// the end.
bool PlayDifficultyJobs(const std::vector<DifficultyJob>& jobs, int workers, std::vector<DifficultyRun>& out,
                        std::string& error, const std::function<void(size_t, size_t)>& progress) {
  out.assign(jobs.size(), DifficultyRun{});
  const size_t total = jobs.size();
  // There are never more workers than jobs: 8 workers for 3 jobs become 3. No jobs give one
  // worker, whose loop has nothing to do and returns true.
  workers = std::max(1, std::min<int>(workers, static_cast<int>(std::max<size_t>(total, 1))));
  if (workers == 1) {
    for (size_t i = 0; i < total; ++i) {
      out[i] = PlayDifficultyJob(jobs[i]);
      if (progress) progress(i + 1, total);
    }
    return true;
  }
  // The next job to take, shared by the workers: one that finishes early takes more, so a level
  // of long games does not leave the others waiting at the end.
  void* shared = mmap(nullptr, sizeof(std::atomic<size_t>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) {
    error = std::string("cannot share the job counter with the workers: ") + std::strerror(errno);
    return false;
  }
  // The counter must be lock-free to work between processes: a lock kept in a process's private
  // memory would not hold the others back.
  auto* next = new (shared) std::atomic<size_t>(0);
  static_assert(std::atomic<size_t>::is_always_lock_free);
  std::vector<Worker> pool;
  // If a pipe or fork fails, the workers already started are still read to the end and waited for;
  // the error set here makes the result false.
  for (int w = 0; w < workers; ++w) {
    int fds[2];
    if (pipe(fds) != 0) {
      error = std::string("cannot make a pipe for a worker: ") + std::strerror(errno);
      break;
    }
    const pid_t pid = fork();
    if (pid < 0) {
      error = std::string("cannot start a worker: ") + std::strerror(errno);
      close(fds[0]);
      close(fds[1]);
      break;
    }
    if (pid == 0) {
      close(fds[0]);
      // The fork copied the parent's read ends of the earlier workers' pipes. Dropping them leaves
      // the parent as the reader, so its close is noticed by a worker still writing.
      for (const Worker& other : pool) close(other.fd);
      // fetch_add hands back the value before the increment, so no two workers get the same index.
      // With 3 jobs, a worker that draws 3 or more stops.
      for (size_t i; (i = next->fetch_add(1)) < total;) {
        const Report r{static_cast<uint32_t>(i), PlayDifficultyJob(jobs[i])};
        if (!WriteAll(fds[1], &r, sizeof r)) _exit(1);
      }
      // _exit skips the exit handlers and the flushing of stdio buffers copied from the parent,
      // which would otherwise print their contents again.
      _exit(0);
    }
    // The parent must drop its write end before the next fork. Any copy left open would keep
    // read() from ever reporting the end of this worker's data.
    close(fds[1]);
    pool.push_back({pid, fds[0], {}});
  }
  std::vector<bool> have(total, false);
  size_t done = 0;
  std::vector<pollfd> polls;
  while (true) {
    polls.clear();
    for (const Worker& w : pool)
      if (w.fd >= 0) polls.push_back({w.fd, POLLIN, 0});
    if (polls.empty()) break;
    if (poll(polls.data(), polls.size(), -1) < 0) {
      if (errno == EINTR) continue;
      error = std::string("waiting for the workers failed: ") + std::strerror(errno);
      break;
    }
    for (Worker& w : pool) {
      if (w.fd < 0) continue;
      const auto it = std::find_if(polls.begin(), polls.end(), [&](const pollfd& p) { return p.fd == w.fd; });
      // POLLHUP counts as readable too: the read that follows takes what is left in the pipe, and
      // later returns 0, which retires it.
      if (it == polls.end() || !(it->revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buf[4096];
      const ssize_t n = read(w.fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        close(w.fd);
        w.fd = -1;
        continue;
      }
      w.pending.append(buf, static_cast<size_t>(n));
      size_t at = 0;
      // A read may end in the middle of a report. Were a report 100 bytes, 250 pending bytes would
      // give two and leave 50 for the next read to complete.
      for (; w.pending.size() - at >= sizeof(Report); at += sizeof(Report)) {
        Report r;
        // Copied out because a report may start at an address in the string that is not aligned
        // for it.
        std::memcpy(&r, w.pending.data() + at, sizeof r);
        // A repeated or out-of-range index is dropped, so `done` counts distinct jobs.
        if (r.job >= total || have[r.job]) continue;
        out[r.job] = r.run;
        have[r.job] = true;
        ++done;
        if (progress) progress(done, total);
      }
      w.pending.erase(0, at);
    }
  }
  for (Worker& w : pool) {
    // A pipe is still open here only when poll failed. Closing it before the wait keeps a worker
    // from blocking for good on a full pipe.
    if (w.fd >= 0) close(w.fd);
    int status = 0;
    while (waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (error.empty() && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
      error = WIFSIGNALED(status) ? "a worker was ended by signal " + std::to_string(WTERMSIG(status))
                                  : "a worker stopped with status " + std::to_string(WEXITSTATUS(status));
  }
  munmap(shared, sizeof(std::atomic<size_t>));
  if (error.empty() && done < total)
    error = std::to_string(total - done) + " of " + std::to_string(total) + " games were not played";
  return error.empty();
}

// The mean and star fields hold plain sums during the first loop and are divided by the run count
// in the second. `used` runs parallel to `rows` and keeps the single values that the percentile
// needs.
std::vector<DifficultyStats> Summarise(const std::vector<DifficultyRun>& runs) {
  std::vector<DifficultyStats> rows;
  std::map<std::pair<int, int>, size_t> index;
  std::vector<std::vector<double>> used;
  for (const DifficultyRun& r : runs) {
    const auto key = std::make_pair(r.level, static_cast<int>(r.strategy));
    auto [it, fresh] = index.try_emplace(key, rows.size());
    if (fresh) {
      DifficultyStats s;
      s.level = r.level;
      s.strategy = r.strategy;
      rows.push_back(s);
      used.emplace_back();
    }
    // The reference is taken after the push_back above, which may move the rows in memory.
    DifficultyStats& s = rows[it->second];
    // A game that did not get going reports no limit; the level's limit is that of those that did.
    if (r.limit > 0) {
      s.limitType = r.limitType;
      s.limit = r.limit;
    }
    ++s.runs;
    s.wins += r.won;
    s.cutShort += !r.finished;
    s.meanUsed += r.used;
    s.meanScore += r.score;
    s.stars[static_cast<size_t>(std::clamp(r.stars, 0, 3))] += 1;
    used[it->second].push_back(r.used);
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    DifficultyStats& s = rows[i];
    // Never zero, as a row is only made for a run that is then counted. Runs with 0, 1, 1 and 3
    // stars end as shares 0.25, 0.5, 0 and 0.25.
    const double n = s.runs;
    s.passRate = s.wins / n;
    s.interval = WilsonInterval(s.wins, s.runs);
    s.meanUsed /= n;
    s.meanScore /= n;
    for (double& share : s.stars) share /= n;
    s.p90Used = Percentile90(std::move(used[i]));
  }
  return rows;
}

}  // namespace bg
