/*
 * Posts result blocks to the main thread, dropping each whose owner died before it runs.
 */
#include "store/StoreOwner.h"

#include "platform/core/Dispatch.h"

#include <utility>

namespace Store {

void Owner::deliver(std::function<void()> fn) const
{
    Dispatch::main(nullptr, [owner = m_owner, owned = m_owned, fn = std::move(fn)] {
        if (!owned || owner)
            fn();
    });
}

} // namespace Store
