#pragma once

class QLabel;
class QWidget;

namespace platform {

// Ties a caption to the control it stands beside, for assistive tools: the
// label becomes the control's buddy (reported as the control's Label
// relation) and the control is named by the caption, without the spaces and
// access-key marks a caption may carry. What is shown does not change.
void labelFor(QLabel* label, QWidget* control);

} // namespace platform
