#pragma once

namespace vexa::bench {

// Draws offscreen unless the caller chose a platform (a desktop run of a benchmark).
void UseOffscreenUnlessSet();

// Runs the event loop for `ms` with no timer of its own besides the end, so that it sleeps while
// nothing happens and the figures hold only the viewer's own wake-ups (processEvents with a time
// would spin).
void RunEventsFor(int ms);

} // namespace vexa::bench
