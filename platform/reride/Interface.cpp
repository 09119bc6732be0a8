#include "Interface.h"

namespace reride {

// Out of line: the object may be any class deriving Interface, possibly as a
// second base, and the deletion goes through its virtual destructor.
int Interface::Release()
{
    const int left = --refCount_;
    if (left == 0)
        delete this;
    return left;
}

} // namespace reride
