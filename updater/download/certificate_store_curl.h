#pragma once

#include <string>

#include "core/message.h"
#include "download/http_layer.h"

// An https:// download checks the server against the system's certificate store. Where
// that store is missing (a minimal system without ca-certificates), libcurl's own words
// name a file and nothing more; this says what is wrong and how to fix it. Empty when the
// store libcurl was built to use is there.
texts::Message MissingCertificateStoreText();
// The same for a store of the given file and folder (either may be null).
texts::Message MissingCertificateStoreText(const char* file, const char* folder);

// The HTTP layers of `factory`, each checking for the certificate store before it
// connects to an https:// server; nothing is sent when the store is missing.
HttpLayerFactory WithCertificateStoreCheck(HttpLayerFactory factory);
