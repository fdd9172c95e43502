#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
#if defined(__SANITIZE_ADDRESS__)
  // Leaks are looked for here, while the GL driver's and the work pool's
  // threads wait idle. At exit some of them are being torn down while the
  // leak checker stops the world, which has crashed the checker itself.
  __lsan_do_leak_check();
#endif
  return result;
}
