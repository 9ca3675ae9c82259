/*
 * Interface between the environment-maintenance program (Tavora.exe) and an equipment's update
 * library (a DLL in the product's program folder, named in "ZentorEqup.Nms").
 *
 * An equipment library exports any of the entry points below under exactly these names; the
 * program looks each one up by name and passes a library over when it lacks one. On 32-bit x86
 * the names must be exported undecorated: link with planox_equipment.def (or an equivalent .def
 * file), since the Windows calling convention otherwise decorates them ("_Name@20"); with GNU ld
 * add -Wl,--enable-stdcall-fixup to match the .def names to the decorated symbols quietly.
 *
 * Every text is code page 932 (the product's ANSI code page), zero-terminated. The program owns
 * every text, list and buffer it passes: they stay valid during the call only.
 */
#ifndef PLANOX_EQUIPMENT_H
#define PLANOX_EQUIPMENT_H

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The equipment's registry items chosen for a set: key or value paths below the version key,
 * each beginning with a backslash ("\EQUIPMENT\..."). An empty list has count 0. */
typedef struct PLANOX_EQUIPMENT_ITEMS {
  DWORD count;
  const char* const* items;
} PLANOX_EQUIPMENT_ITEMS;

/* Registry selection values: 0 nothing chosen, 1 the listed items, 2 all of the equipment's data. */
#define PLANOX_REGISTRY_NOTHING 0u
#define PLANOX_REGISTRY_LISTED 1u
#define PLANOX_REGISTRY_WHOLE 2u

/* After the registry data of an environment file has been set: bring the equipment's registry data
 * up to date. sourceVersion is the version the file was saved from ("6.00"), environmentFile its
 * path, equipmentKey the version's "EQUIPMENT" key below HKEY_CURRENT_USER. */
typedef void(WINAPI* PLANOX_EquipmentUpdateProcEx)(const char* sourceVersion, const char* environmentFile,
                                                    const char* equipmentKey, const PLANOX_EQUIPMENT_ITEMS* items,
                                                    DWORD registrySelection);

/* The conversion of a set from a file of the older standard product line ("PLXSTD"), handed to
 * EquipmentUpdateProcZentor and to the file-outline converters. Valid during the call only. */
typedef struct PLANOX_CONVERSION_CONTEXT {
  DWORD size;                 /* sizeof(PLANOX_CONVERSION_CONTEXT) of the program; newer fields follow */
  DWORD attributeDisplayMode; /* 0: "AttrDisp.xml" not set; 1: set; 2: set with the version shift */
  const char* sourceVersion;  /* the version the file was saved from ("2.10") */
  /* The current attribute code of an older one: non-zero, with *newCode set, when the conversion
   * table maps oldCode; zero otherwise. */
  BOOL(WINAPI* ConvertAttribute)(const struct PLANOX_CONVERSION_CONTEXT* context, DWORD oldCode, DWORD* newCode);
  void* programData; /* the program's own; not for the library */
} PLANOX_CONVERSION_CONTEXT;

/* The same while a file of the older standard line is converted; conversionContext points at a
 * PLANOX_CONVERSION_CONTEXT. */
typedef void(WINAPI* PLANOX_EquipmentUpdateProcZentor)(const char* sourceVersion, const char* environmentFile,
                                                        const char* equipmentKey, const PLANOX_EQUIPMENT_ITEMS* items,
                                                        DWORD registrySelection, void* conversionContext);

/* The new name of a file of an older version that is set, or nothing. Writes the new name,
 * zero-terminated, into out (outSize bytes) and returns its length without the terminator; returns
 * 0 when the library has nothing to say. When the name does not fit (length >= outSize) it writes
 * nothing and returns the length, and the program asks again with a larger buffer. */
typedef DWORD(WINAPI* PLANOX_EquipmentConvFilePath)(const char* fileName, char* out, DWORD outSize);

/* Before the file data of an older standard-format file is set. */
typedef void(WINAPI* PLANOX_EquipmentInitFileOutlineZentor)(void);

#define PLANOX_ENTRY_UPDATE_EX "EquipmentUpdateProcEx"
#define PLANOX_ENTRY_UPDATE_ZENTOR "EquipmentUpdateProcZentor"
#define PLANOX_ENTRY_CONV_FILE_PATH "EquipmentConvFilePath"
#define PLANOX_ENTRY_INIT_FILE_OUTLINE "EquipmentInitFileOutlineZentor"

/* Prototypes for an equipment library's own sources. */
#ifdef PLANOX_EQUIPMENT_LIBRARY
void WINAPI EquipmentUpdateProcEx(const char* sourceVersion, const char* environmentFile, const char* equipmentKey,
                                  const PLANOX_EQUIPMENT_ITEMS* items, DWORD registrySelection);
void WINAPI EquipmentUpdateProcZentor(const char* sourceVersion, const char* environmentFile,
                                      const char* equipmentKey, const PLANOX_EQUIPMENT_ITEMS* items,
                                      DWORD registrySelection, void* conversionContext);
DWORD WINAPI EquipmentConvFilePath(const char* fileName, char* out, DWORD outSize);
void WINAPI EquipmentInitFileOutlineZentor(void);
#endif

#ifdef __cplusplus
}
#endif

#endif /* PLANOX_EQUIPMENT_H */
