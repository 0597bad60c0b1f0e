/*
 * Turns the path the build defines into a filesystem path.
 */
#include "tests/support/SourceTree.h"

namespace OvyraTest {

std::filesystem::path SourceDir() { return OVYRA_TEST_SOURCE_DIR; }

}  // namespace OvyraTest
