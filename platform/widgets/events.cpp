/*
 * Keeps two process-wide pointers behind plain setters and getters, each null until set.
 */
#include "platform/widgets/events.h"

#include "platform/widgets/form_owner.h"

namespace tessaval::platform {

namespace {

TFailureSink* Sink = nullptr;
TFormOwner* Owner = nullptr;

} // namespace

void SetFailureSink(TFailureSink* sink)
{
    Sink = sink;
}

TFailureSink* FailureSink()
{
    return Sink;
}

void SetFormOwner(TFormOwner* owner)
{
    // Replaces any earlier pointer without deleting it; null clears it.
    Owner = owner;
}

TFormOwner* FormOwner()
{
    return Owner;
}

} // namespace tessaval::platform
