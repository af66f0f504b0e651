// An input file a batch cannot use: unreadable as its format, or without the
// columns the scale needs. In a header of its own so that the file readers
// can throw it without depending on the batch.
#pragma once

#include <stdexcept>

namespace varnel {

class BatchInputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace varnel
