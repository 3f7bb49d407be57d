#pragma once
// Build setting of the backend: its base address (ends with "/"). The settings file's
// "backend_url" replaces it at start-up. Define the macro (a quoted string literal) to build
// with another address.

#ifndef TINTORA_OVRA_URL
#define TINTORA_OVRA_URL "https://ovra.tintora.example/"
#endif
