// Ends the process as soon as the first window has painted: an application-wide event filter that,
// on the first paint event, queues an exit behind the paint (the whole batch of paint events and
// the flush to the screen run before the queue is served again).
#pragma once

class QObject;

namespace rw::bench {

// Call once a QApplication exists.
void quitAfterFirstPaint();

} // namespace rw::bench
