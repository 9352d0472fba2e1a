// What a screen reader learns of the page's own widgets: radio buttons and check boxes as such
// (with their checked state and their one action), static texts as labels, group boxes as
// groupings, and a drop-down list named by its label (its line is its value) with the
// label-for / labelled-by pair between the two. Qt's own interfaces know none of these
// widgets, which draw themselves as the platform's controls do.
#pragma once

class QWidget;

namespace rw::qt {

// Installs the interfaces for the application's widgets (once; later calls do nothing). Needs
// the application object.
void installAccessibleInterfaces();

// Records that `label` (a static text or group box of the same page) labels `control`; null
// clears it.
void setAccessibleLabel(QWidget* control, QWidget* label);
QWidget* accessibleLabel(const QWidget* control);

} // namespace rw::qt
