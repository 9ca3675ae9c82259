// Where the product keeps an equipment's own registry settings, and the conversion library's
// named values there.
//
//   HKEY_CURRENT_USER\Software\VEVUDAZ\PLANOX Equipment\<equipment number>
//
// It lies beside the product's version keys, not below the base key whose subkeys are versions.
// Values of the conversion library, by id:
//   10  "Conversion Table"  the file name of the conversion table a set from an older
//                           standard-line file saved last (in the table folder)
#pragma once

#include <string>

inline constexpr int kConversionTableValueId = 10;

// The name of a value of the conversion library, by id; empty for an unknown id.
std::string bcnvregValueName(int id);

// The key path of an equipment's settings (1 to 15); non-zero with `out` set, zero otherwise.
int bcmnregGetEquipmentPath(std::string& out, int equipment);

// Writes a string value of the conversion library, by id, into the key of equipment 1 (created
// when missing); non-zero on success, zero for an unknown id.
int bcnvregSetSZ(int id, const std::string& value);
