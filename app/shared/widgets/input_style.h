// Text fields that sit on a pressed surface draw no frame and no background of their own.
#pragma once

class QLineEdit;

namespace kesto {

void makeBorderless(QLineEdit* edit);

}  // namespace kesto
