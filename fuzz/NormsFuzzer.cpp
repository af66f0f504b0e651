// libFuzzer entry: every input is a norms file that must pass
// CheckNormsRoundTrip.
#include "FuzzEntry.hpp"
#include "NormsRunCheck.hpp"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    return varnel::FuzzOneInput(data, size, varnel::CheckNormsRoundTrip, "norms file round trip");
}
