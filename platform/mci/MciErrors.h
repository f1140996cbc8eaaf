#pragma once
// Error codes of the media command strings, with the classic numbers (0 is
// success), and their English texts.

#include <cstdint>
#include <string>

namespace stagora::mci {

enum MciError : std::uint32_t {
  MCI_OK = 0,
  MCIERR_INVALID_DEVICE_ID = 257,
  MCIERR_UNRECOGNIZED_KEYWORD = 259,
  MCIERR_UNRECOGNIZED_COMMAND = 261,
  MCIERR_HARDWARE = 262,
  MCIERR_INVALID_DEVICE_NAME = 263,
  MCIERR_DEVICE_OPEN = 265,
  MCIERR_MISSING_COMMAND_STRING = 267,
  MCIERR_BAD_INTEGER = 270,
  MCIERR_MISSING_PARAMETER = 273,
  MCIERR_UNSUPPORTED_FUNCTION = 274,
  MCIERR_FILE_NOT_FOUND = 275,
  MCIERR_DEVICE_NOT_READY = 276,
  MCIERR_CANNOT_USE_ALL = 279,
  MCIERR_EXTENSION_NOT_FOUND = 281,
  MCIERR_OUTOFRANGE = 282,
  MCIERR_FLAGS_NOT_COMPATIBLE = 284,
  MCIERR_DUPLICATE_ALIAS = 289,
  MCIERR_MISSING_DEVICE_NAME = 292,
  MCIERR_BAD_TIME_FORMAT = 293,
  MCIERR_NO_CLOSING_QUOTE = 294,
  MCIERR_DUPLICATE_FLAGS = 295,
  MCIERR_INVALID_FILE = 296,
  MCIERR_EXTRA_CHARACTERS = 305,
  MCIERR_DEVICE_NOT_INSTALLED = 306,
  // This system's own causes, in the range kept for a driver's own errors:
  // the classic codes do not tell them from a file that is missing or damaged.
  MCIERR_FILE_IS_FOLDER = 513,
  MCIERR_NOT_A_FILE = 514,
  MCIERR_FILE_NOT_READABLE = 515,
};

// The text of a code; empty for a code that is not one of ours.
std::string mciErrorText(std::uint32_t code);

// Why a path names no file that can be read: MCIERR_FILE_NOT_FOUND,
// MCIERR_FILE_IS_FOLDER, MCIERR_NOT_A_FILE or MCIERR_FILE_NOT_READABLE;
// MCI_OK when it can be read. Every player of files asks this one question.
std::uint32_t unreadableFileError(const std::string& path);

}  // namespace stagora::mci
