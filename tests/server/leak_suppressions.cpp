// libpqxx 6.4 drops a result of libpq's when the database ends a connection under it (the
// reconnect test does that on purpose); the leak is the library's, once per lost connection.
// LeakSanitizer looks the suppressions up under this reserved name.
extern "C" const char* __lsan_default_suppressions() {  // NOLINT(bugprone-reserved-identifier)
  return "leak:libpqxx-6.4.so\n";
}
