// Which tests start a thread, for the check that each of them runs under
// ThreadSanitizer (scripts/thread-tests.sh). The plain test program's own
// pthread_create stands in front of the C library's: with FW_THREAD_STARTS
// naming a file, every thread a test starts (through std::thread, a library
// such as libcurl or libmicrohttpd, or a thread of the test's) appends a
// line "FILE<TAB>SUITE.TEST" to it, FILE being where the test is written.
// Without the variable it only passes the call on. The sanitizer builds
// leave this file out: their runtimes put their own pthread_create there.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

// The test running now; in a suite's set-up, before any of its tests, the
// suite's first test stands for it. Null outside every test.
const ::testing::TestInfo* runningTest() {
  ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
  if (const ::testing::TestInfo* test = unit.current_test_info()) return test;
  const ::testing::TestSuite* suite = unit.current_test_suite();
  return suite && suite->total_test_count() > 0 ? suite->GetTestInfo(0) : nullptr;
}

void recordThreadStart() {
  const char* path = std::getenv("FW_THREAD_STARTS");
  if (!path || !*path) return;
  const ::testing::TestInfo* test = runningTest();
  const std::string line = test ? std::string(test->file()) + "\t" + test->test_suite_name() + "." + test->name() + "\n"
                                : std::string("-\t(no test)\n");
  // One write to a file opened for appending: the lines of tests running
  // side by side in processes of their own never mix.
  const int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  [[maybe_unused]] const ssize_t written = ::write(fd, line.data(), line.size());
  ::close(fd);
}

}  // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*),
                              void* arg) noexcept {
  using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
  static const Create next = reinterpret_cast<Create>(::dlsym(RTLD_NEXT, "pthread_create"));
  recordThreadStart();
  return next(thread, attr, start, arg);
}
