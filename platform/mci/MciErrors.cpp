/*
 * Gives the English text for an error code and finds the code that says why a path cannot be read
 * as a file. The two meet in the codes: what unreadableFileError returns can be passed straight to
 * mciErrorText.
 */
#include "platform/mci/MciErrors.h"

#include <sys/stat.h>
#include <unistd.h>

namespace stagora::mci {

std::string mciErrorText(std::uint32_t code) {
  switch (code) {
    // Success has a text of its own, so an empty result means an unknown code.
    case MCI_OK: return "The command was carried out.";
    case MCIERR_INVALID_DEVICE_ID: return "The device identifier is not valid.";
    case MCIERR_UNRECOGNIZED_KEYWORD: return "A parameter of the command is not recognized for this device.";
    case MCIERR_UNRECOGNIZED_COMMAND: return "The command is not recognized. Check the spelling of its first word.";
    case MCIERR_HARDWARE: return "The media device reported a hardware fault.";
    case MCIERR_INVALID_DEVICE_NAME: return "The device is not open, or its name is not known.";
    case MCIERR_DEVICE_OPEN: return "A device with this name or alias is already open. Use another alias.";
    case MCIERR_MISSING_COMMAND_STRING: return "No command was given.";
    case MCIERR_BAD_INTEGER: return "A number was expected in the command.";
    case MCIERR_MISSING_PARAMETER: return "The command needs a parameter that was not given.";
    case MCIERR_UNSUPPORTED_FUNCTION: return "The device does not support this command.";
    case MCIERR_FILE_NOT_FOUND: return "The file cannot be found. Check the path and the file name.";
    case MCIERR_DEVICE_NOT_READY: return "The device is not ready.";
    case MCIERR_CANNOT_USE_ALL: return "The device name \"all\" is not allowed with this command.";
    case MCIERR_EXTENSION_NOT_FOUND: return "The device type cannot be told from the file name extension.";
    case MCIERR_OUTOFRANGE: return "A value of the command is out of range.";
    case MCIERR_FLAGS_NOT_COMPATIBLE: return "Parameters of the command cannot be used together.";
    case MCIERR_DUPLICATE_ALIAS: return "The alias is already in use.";
    case MCIERR_MISSING_DEVICE_NAME: return "The command needs a device name or file name.";
    case MCIERR_BAD_TIME_FORMAT: return "The time format is not valid for this device.";
    case MCIERR_NO_CLOSING_QUOTE: return "A closing double quote is missing.";
    case MCIERR_DUPLICATE_FLAGS: return "A parameter is given twice.";
    case MCIERR_INVALID_FILE: return "The file cannot be played on this device: it may be damaged or of a format "
                                     "this system cannot play.";
    case MCIERR_EXTRA_CHARACTERS: return "Text after the end of the command is not understood.";
    case MCIERR_DEVICE_NOT_INSTALLED: return "The device is not installed on this system.";
    case MCIERR_FILE_IS_FOLDER: return "The name is that of a folder, not of a file.";
    case MCIERR_NOT_A_FILE: return "The name is that of a device or other special file, not of a file.";
    case MCIERR_FILE_NOT_READABLE: return "The file cannot be read: permission to read it is denied.";
    // A new code needs a case above, or its users get an empty text.
    default: return {};
  }
}

// The tests run from the general to the particular, and the first that fails decides the code.
// MCI_OK says nothing about the content, which may still be in a format that cannot be played.
std::uint32_t unreadableFileError(const std::string& path) {
  struct stat st {};
  // stat follows symbolic links, so a link to a missing target counts as not found. So does a path
  // through a folder that may not be searched, because every failure of stat ends here.
  if (::stat(path.c_str(), &st) != 0) return MCIERR_FILE_NOT_FOUND;
  // This has to come before the next test: a folder is not a regular file either and would get the
  // less exact code.
  if (S_ISDIR(st.st_mode)) return MCIERR_FILE_IS_FOLDER;
  // Pipes, sockets and device nodes stop here, before anyone tries to open them; opening a pipe
  // for reading can block until a writer appears.
  if (!S_ISREG(st.st_mode)) return MCIERR_NOT_A_FILE;
  // access judges by the real user and group, not the effective ones. The answer holds only for
  // this moment, so a later open can still fail.
  if (::access(path.c_str(), R_OK) != 0) return MCIERR_FILE_NOT_READABLE;
  return MCI_OK;
}

}  // namespace stagora::mci
