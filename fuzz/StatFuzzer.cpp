// libFuzzer entry: every input is a statistical file that must pass
// CheckStatRun.
#include "FuzzEntry.hpp"
#include "StatRunCheck.hpp"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    return varnel::FuzzOneInput(data, size, varnel::CheckStatRun, "statistical file run");
}
