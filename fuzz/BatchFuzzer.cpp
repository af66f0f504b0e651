// libFuzzer entry: every input is one batch run that must pass CheckBatchRun.
#include "BatchRunCheck.hpp"
#include "FuzzEntry.hpp"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    return varnel::FuzzOneInput(data, size, varnel::CheckBatchRun, "batch run");
}
