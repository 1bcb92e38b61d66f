#pragma once

// Chinese texts on Qt's own buttons and dialogs (确定, 取消, 是, 否 ...) and the
// Chinese locale for dates and numbers shown by Qt widgets.
void UseChineseUi();
