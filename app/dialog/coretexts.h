// The texts that the conversion shows in its boxes, as the dialog's translations
// know them: the conversion itself has no translations and passes its own words.
#pragma once

#include <QString>
#include <string>

/// A box text or caption of the conversion in the user's language; a text
/// with a file name or a count in it, or one without a translation, as it is.
QString trCore(const std::string& text);
