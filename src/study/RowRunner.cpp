/*
 * Hands every row to the work in a single call, and makes no call at all when there are none.
 */
#include "study/RowRunner.hpp"

namespace varnel {

void SerialRowRunner::run(std::size_t count, const RowRange& work) const {
    if (count > 0) work(0, count);
}

}  // namespace varnel
