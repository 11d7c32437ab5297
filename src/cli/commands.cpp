#include "cli/commands.h"

#include <array>

#include "cli/archive_commands.h"
#include "cli/check_command.h"
#include "cli/compare_commands.h"
#include "cli/doctor_command.h"
#include "cli/plot_command.h"
#include "cli/ports_command.h"
#include "cli/program_commands.h"
#include "cli/records_commands.h"
#include "cli/screen_commands.h"
#include "cli/service_commands.h"
#include "cli/setup_commands.h"
#include "cli/workspace_commands.h"

namespace vrn::cli {
namespace {

const std::array kCommands{
    Command{"ports", "ports", "list the serial ports and FTDI bridges seen; mark the instrument's",
            "Lists every serial port and FTDI bridge this machine sees, one a line. The instrument's\n"
            "(USB description \"VARNO 41700 USB\") is marked with \"*\" and \"(41700)\".\n"
            "\n"
            "example:\n"
            "  vrncomm-cli ports\n",
            runPorts},
    Command{"doctor", "doctor", "check, one line each, what stands between this PC and the instrument",
            "Looks at the USB devices (sysfs), their nodes (/dev) and the programs holding them\n"
            "(/proc) and prints one line per check: \"NAME: ok\", or what is wrong and, after\n"
            "\"mend:\", the command that mends it. The checks: instrument (a USB device that calls\n"
            "itself \"VARNO 41700 USB\" is plugged in), one instrument, driver (the kernel's ftdi_sio\n"
            "made a tty of it, or VRNComm drives it through libftdi), brltty (has not taken it),\n"
            "access (this user may open its node), other programs (none holds it open, such as\n"
            "ModemManager), latency timer. Exit status 0 when the instrument can be opened, 1 when not.\n"
            "\n"
            "example:\n"
            "  vrncomm-cli doctor\n",
            runDoctor},
    Command{"get-setup", "get-setup FILE.set", "read the whole Setup from the instrument into a setup file",
            "Reads every Setup value from the instrument (its date and time too) into a setup file,\n"
            "printing the window's message lines and then \"INSTRUMENT TIME: MM-DD-YYYY HH:MM:SS\".\n"
            "The file is written only when the whole Setup was read, and replaces an old one only\n"
            "once it is complete.\n"
            "\n"
            "example, a nightly backup of a station's Setup:\n"
            "  vrncomm-cli get-setup station-12-$(date +%F).set\n",
            runGetSetup},
    Command{"send-setup", "send-setup FILE.set [--time \"MM-DD-YYYY HH:MM:SS\"] [--verify]",
            "send a setup file's Setup, with the PC's date and time unless --time",
            "Sends the Setup held in a setup file to the instrument, and sets the instrument's clock\n"
            "to the PC's local date and time, or to the one given with --time. A date outside\n"
            "2000..2099 or an impossible date or time is refused before anything is sent.\n"
            "A value the file holds out of range (a baud code past the list, an interval over 99)\n"
            "is named in a warning with what it would be sent as, and the Setup is sent only\n"
            "with --yes.\n"
            "With --verify the Setup is read back afterwards and compared as diff-setup does; any\n"
            "difference is printed on stderr and the exit status is 3.\n"
            "\n"
            "example:\n"
            "  vrncomm-cli --port /dev/ttyUSB0 send-setup station-12.set --time \"07-01-2026 00:00:00\"\n",
            runSendSetup},
    Command{"get-program", "get-program FILE.pgm", "read the instrument's user program into a program file",
            "Reads the user program from the instrument (66 blocks, each checked) into a program\n"
            "file: the program image, then the program's tree text. The file is written only when\n"
            "the whole program arrived, and replaces an old one only once it is complete.\n"
            "\n"
            "example, a station's program and its listing for version control:\n"
            "  vrncomm-cli get-program st12.pgm && vrncomm-cli listing st12.pgm > st12.txt\n",
            runGetProgram},
    Command{"send-program", "send-program FILE.pgm [--verify]",
            "send a program file's user program to the instrument",
            "Sends the user program held in a program file to the instrument, replacing its program.\n"
            "A file shorter than a program image, with a damaged tree text, or without PGM END is\n"
            "refused before anything is sent. The program is checked first, as check does: with\n"
            "errors its findings go to stderr and nothing is sent (exit 6) unless --yes.\n"
            "With --verify the program is read back afterwards and compared as diff-program does;\n"
            "any difference is printed on stderr and the exit status is 3.\n"
            "\n"
            "example:\n"
            "  vrncomm-cli --port /dev/ttyUSB0 send-program station-12.pgm --verify\n",
            runSendProgram},
    Command{"listing", "listing FILE.pgm [--outline]",
            "print a program file's program as text, one tab per level",
            "Prints the program tree of a program file to stdout as UTF-8, one node a line, one tab\n"
            "per level (an instruction, then its parameters), so programs can be read, diffed and\n"
            "reviewed. With --outline the instructions between an IF and its END IF are indented one\n"
            "tab more (ELSE and END IF stand level with their IF), to read the program's structure.\n"
            "Needs no instrument.\n"
            "\n"
            "example:\n"
            "  diff <(vrncomm-cli listing old.pgm) <(vrncomm-cli listing new.pgm)\n",
            runListing},
    Command{"check", "check FILE.pgm [--setup FILE.set] | check GROUP.ssp",
            "check a user program before it is sent (offline)",
            "Checks a program file's user program against the instrument's rules and prints one line\n"
            "per finding: its position, instruction, parameter, \"error\" or \"warning\" and what\n"
            "is wrong, e.g. \"012 AVERAGE sloc=: warning: location 17 is never written\". An error\n"
            "is something the instrument cannot run as written (an IF without END IF, text past the\n"
            "40th column, a choice outside its list); a warning runs, but likely not as meant (a\n"
            "location read that nothing writes). With --setup, or for a group with its own Setup,\n"
            "the values one pass records are checked against the record format's fields.\n"
            "Exit status: 0 no findings, 5 warnings only, 6 errors, 2 a file that cannot be read.\n"
            "Needs no instrument.\n"
            "\n"
            "example, a review that fails on errors but lets warnings pass:\n"
            "  vrncomm-cli check station-12/st12.ssp; test $? -lt 6\n",
            runCheck},
    Command{"get-records", "get-records COUNT|all FILE.txt [--delimiter space|comma|tab]",
            "download COUNT records, or all the instrument holds, into a record text file",
            "Reads the record format (fields per record and the fields' settings) from the instrument,\n"
            "then downloads COUNT records (1..999999999) and writes them to a text file,\n"
            "byte for byte as the window does: \"N RECORDS\", the date and time, the field labels,\n"
            "one line per record, fields separated by the delimiter (comma unless --delimiter),\n"
            "CR LF line ends. Prints \"TOTAL BYTES: n\" with the bytes received. The file replaces\n"
            "an old one only once the download is complete; on any failure the old file is untouched.\n"
            "With COUNT times the fields per record at 2162688 or more nothing is downloaded (exit 2).\n"
            "FILE must be a file that can be created before anything is downloaded (exit 2).\n"
            "When the instrument falls silent with fewer records than COUNT, the complete records\n"
            "that came are written with the warning \"Only n of COUNT records arrived.\" (exit 4).\n"
            "With all, the most the record format allows (2162687 values) is asked for and the\n"
            "silence after the instrument's last record ends the download (exit 0).\n"
            "\n"
            "example, the last day's records of a station logging every minute:\n"
            "  vrncomm-cli --quiet get-records 1440 station-12-$(date +%F).txt --delimiter tab\n",
            runGetRecords},
    Command{"erase-records", "erase-records", "erase ALL recorded data in the instrument (needs --yes)",
            "Erases the whole record memory of the instrument, following its progress to the end.\n"
            "The window asks \"Erase ALL Recorded Data in 41700?\" first; here the answer is Yes only\n"
            "with --yes, and without it nothing is sent and the exit status is 2.\n"
            "\n"
            "example, after the records were safely downloaded:\n"
            "  vrncomm-cli get-records 100000 all.txt && vrncomm-cli --yes erase-records\n",
            runEraseRecords},
    Command{"collect", "collect ARCHIVE [--station NAME] [--count N|all] [--utc-offset +HH:MM]",
            "download records into a record archive (SQLite file or PostgreSQL), adding only new ones",
            "Reads the record format, downloads the newest N records (1440 unless --count; all, every\n"
            "record the instrument holds, ended at its silence) and stores\n"
            "them in ARCHIVE: a file path is a SQLite database, made on first use; a postgresql:// URL\n"
            "(postgresql://USER:PASSWORD@HOST:PORT/DB, or postgresql:///DB?host=/run/postgresql for a\n"
            "socket) a PostgreSQL database. Each record is keyed by the station and its time, from the\n"
            "format's Date and Time fields (a format without both is refused before downloading); the\n"
            "instrument's clock minus --utc-offset is UTC. The offset is remembered with the station and\n"
            "used when --utc-offset is not given (+00:00 at first). Records the archive holds already\n"
            "are left as they are, so collecting again adds only what is new. Missing readings are\n"
            "stored as NULL; a record whose date or time is missing is kept with its collection and\n"
            "counted. Each collection also stores the record format it was read with. Everything one\n"
            "collection stores is one transaction: a failed download or an interrupted run leaves the\n"
            "archive as it was (a download cut short stores nothing and exits 4). The station's name is "
            "remembered with the instrument's USB serial\n"
            "number where it has one, so --station may be left out afterwards. Prints\n"
            "\"RECORDS: n, NEW: n, WITHOUT DATE OR TIME: n\" and \"NEWEST: YYYY-MM-DD HH:MM:SS UTC\".\n"
            "Exit 7 when the archive cannot be opened or written.\n"
            "\n"
            "example, station 12 logging every ten minutes on UTC+1, collected every hour by a timer:\n"
            "  vrncomm-cli --quiet collect /var/lib/vrncomm/archive.db --station st12 --count 144 \\\n"
            "      --utc-offset +01:00\n",
            runCollect},
    Command{"export",
            "export ARCHIVE --station NAME [--from T] [--to T] [--delimiter space|comma|tab] OUT.txt",
            "write a station's records from a record archive as a record text file",
            "Writes the records of one station held in ARCHIVE (a SQLite file or a postgresql:// URL)\n"
            "to a record text file, byte for byte as get-records and the window write it, so the chart\n"
            "and every tool that reads those files read it. --from and --to (UTC, both included) are\n"
            "YYYY-MM-DD, YYYY-MM-DD HH:MM or YYYY-MM-DD HH:MM:SS; a --to date alone takes in its whole\n"
            "day. Records without a date or time are not exported. A range whose records were\n"
            "collected with different record formats is refused, naming the time the format changed.\n"
            "Prints \"RECORDS: n, FROM ... UTC TO ... UTC\". An unknown station or an empty range is\n"
            "exit 2, an archive that cannot be read exit 7.\n"
            "\n"
            "example, station 12's March:\n"
            "  vrncomm-cli export /var/lib/vrncomm/archive.db --station st12 --from 2026-03-01 \\\n"
            "      --to 2026-03-31 st12-march.txt\n",
            runExport},
    Command{"get-screens", "get-screens FILE.scr",
            "read the eight LCD screens from the instrument into a screen file",
            "Reads the instrument's eight user screens (1,920 bytes) into a screen file, the same file the\n"
            "window's File, Open Screen File reads. The file is written only when every byte arrived.\n"
            "\n"
            "example:\n"
            "  vrncomm-cli get-screens station-12.scr\n",
            runGetScreens},
    Command{"send-screens", "send-screens FILE.scr [--verify]",
            "send a screen file's eight LCD screens to the instrument",
            "Sends the eight screens of a screen file to the instrument, replacing the ones it shows.\n"
            "A file that is not exactly 1,920 bytes long is refused before anything is sent.\n"
            "With --verify the screens are read back afterwards and compared as diff-screens does;\n"
            "any difference is printed on stderr and the exit status is 3.\n"
            "\n"
            "example:\n"
            "  vrncomm-cli --port /dev/ttyUSB0 send-screens station-12.scr\n",
            runSendScreens},
    Command{"render", "render FILE.scr OUTDIR", "draw a screen file's eight screens as PNG pictures, offline",
            "Draws each of the eight screens of a screen file twice, without the instrument:\n"
            "OUTDIR/screen-N-lcd.png as the LCD shows it (green on black, twice its size, 480 x 96) and\n"
            "OUTDIR/screen-N.png as the black-on-white picture of the printed report. OUTDIR is made if\n"
            "missing; the path of each picture is printed as it is written.\n"
            "\n"
            "example, to look over a station's screens before sending them:\n"
            "  vrncomm-cli render station-12.scr /tmp/station-12-screens\n",
            runRender},
    Command{"cal-data", "cal-data", "print the instrument's calibration data",
            "Prints the calibration constants the instrument keeps: a header line, then the rows the\n"
            "instrument sends, as it sends them. Needs no password.\n"
            "\n"
            "example:\n"
            "  vrncomm-cli cal-data > cal-$(date +%F).txt\n",
            runCalData},
    Command{"calibrate", "calibrate STEP [--ref MV] [--password-file FILE]",
            "run one calibration step (password; --yes answers its question)",
            "Runs one calibration step and waits up to 60 s for the instrument to finish it. STEP is\n"
            "se-zero, se-fs, diff-zero, diff-fs, wd-zero, wd-fs (the WD excitation), vout or iout.\n"
            "The full-scale steps send the reference voltage applied, --ref in millivolts (0000.00 to\n"
            "9999.99, 5000.00 when not given). The calibration password is asked on the terminal, or\n"
            "read from the one line of --password-file. The input steps replace calibration settings\n"
            "and go on only with --yes. Exit 1 when the instrument did not finish the step.\n"
            "\n"
            "example, with 2500 mV applied to the SE inputs:\n"
            "  vrncomm-cli --yes calibrate se-fs --ref 2500.00 --password-file ~/.vrn-cal\n",
            runCalibrate},
    Command{"cal-check", "cal-check CHECK [--password-file FILE]",
            "print what the instrument measures on its calibrated channels (password)",
            "Prints the instrument's readings of its calibrated channels until it ends them, or after\n"
            "60 s of silence (exit 1). CHECK is se, diff, wd, or vout-zero, vout-fs, iout-zero,\n"
            "iout-fs, which first drive all four analog outputs to that level. The password is asked\n"
            "as for calibrate.\n"
            "\n"
            "example:\n"
            "  vrncomm-cli cal-check vout-fs --password-file ~/.vrn-cal\n",
            runCalCheck},
    Command{"test", "test input KIND CHAN | output CHAN LEVEL | switch CHAN on|off | ram|pgm|rom|display",
            "run one hardware test and print its result",
            "Runs one of the Tests page's tests and prints what its result box would show:\n"
            "  input se|diff|wd|lowfreq|ttl CHAN   reads one input (se 1..16, diff 1,3..15, wd and\n"
            "                                      lowfreq 1..4, ttl 1..16)\n"
            "  output CHAN 0mV|1000mV|2500mV|5000mV|0mA|4mA|12mA|20mA   drives one analog output\n"
            "  switch CHAN on|off                  switches a solid-state switch (1..4)\n"
            "  ram, pgm, rom                       RAM test, program and ROM signatures\n"
            "  display                             starts the display test (3 s)\n"
            "Exit 1 when the instrument gave no answer (\"No Response\").\n"
            "\n"
            "example:\n"
            "  vrncomm-cli test input diff 3\n",
            runTest},
    Command{"pulldown", "pulldown CHAN on|off", "switch the pull-down of input channel 1..4",
            "Switches the pull-down of one input channel (1 to 4) on or off. The instrument does not\n"
            "answer; nothing is printed.\n"
            "\n"
            "example:\n"
            "  vrncomm-cli pulldown 4 off\n",
            runPullDown},
    Command{"reset-all", "reset-all", "set all four analog outputs to 0 mV",
            "Sets the four analog outputs to 0 mV, one after another (about 1.2 s).\n"
            "\n"
            "example:\n"
            "  vrncomm-cli reset-all\n",
            runResetAll},
    Command{"firmware", "firmware FILE.glo [--backup GROUP.ssp]",
            "replace the instrument's firmware (only with --yes)",
            "Replaces the instrument's firmware from a file of Motorola S-records. The whole file is\n"
            "checked first (S0 first, S9 at the end, every record's checksum, at most 398 characters\n"
            "a record); then the instrument is woken, its flash erased and the records sent, each after\n"
            "the instrument acknowledged the one before, within 90 s in all. This erases the\n"
            "instrument's program memory, so it runs only with --yes. Do not interrupt it.\n"
            "With --backup, the Setup, Screens and Program are first read into the group GROUP.ssp\n"
            "(as get-all does); if that fails, nothing is erased.\n"
            "\n"
            "example:\n"
            "  vrncomm-cli --yes firmware 41700-v3.13.glo --backup before-3.13.ssp\n",
            runFirmware},
    Command{"get-all", "get-all GROUP.ssp",
            "read the Setup, Screens and Program from the instrument into a group file",
            "Reads the whole Setup, the eight screens and the user program from the instrument, in\n"
            "that order, and saves them as the window's Save Setup/Screens/Pgm does: GROUP.ssp and,\n"
            "beside it, GROUP.set, GROUP.scr, GROUP.pgm, the listing GROUP.txt and the pictures\n"
            "\"GROUP Screen 1.bmp\" to \"GROUP Screen 8.bmp\". Nothing is written unless all three\n"
            "parts arrived. GROUP.ssp, GROUP.set, GROUP.scr and GROUP.pgm replace their old files\n"
            "together, once all four are complete: when one cannot be written, none is replaced and\n"
            "the error names it and the reason. A missing folder is made.\n"
            "\n"
            "example, a station's whole configuration before a visit:\n"
            "  vrncomm-cli get-all station-12/st12.ssp\n",
            runGetAll},
    Command{"send-all", "send-all GROUP.ssp [--verify]",
            "send a group's Setup, Screens and Program to the instrument",
            "Sends the Setup (with the PC's date and time), the eight screens and the user program of\n"
            "a group (GROUP.ssp with GROUP.set, GROUP.scr and GROUP.pgm beside it) to the instrument,\n"
            "one second apart, stopping at the first failure. A group with a missing or damaged\n"
            "member is refused before anything is sent, and so is a program the check finds errors\n"
            "in (with the group's Setup; exit 6, the findings on stderr) unless --yes. A setup file\n"
            "with values out of range is sent only with --yes, as send-setup does.\n"
            "With --verify all three are read back afterwards and compared as diff-all does; any\n"
            "difference is printed on stderr and the exit status is 3.\n"
            "\n"
            "example:\n"
            "  vrncomm-cli --port /dev/ttyUSB0 send-all station-12/st12.ssp\n",
            runSendAll},
    Command{"diff-setup", "diff-setup FILE.set", "compare the instrument's Setup with a setup file",
            "Reads the instrument's Setup and compares it with a setup file value by value, printing one\n"
            "line per difference with the value's name and both settings as the Setup page shows them,\n"
            "e.g. \"COM2 BAUD: file 9600, instrument 19.2K\". The clock is not compared, nor are values\n"
            "without effect on either side: record fields past both fields-per-record counts, the width\n"
            "and precision of a field that is not a Number on both sides, the scroll pause and end\n"
            "screen while auto scroll is off on both, and COM1 for a 982-byte file, which lacks it.\n"
            "Exit 0 when equal, 3 when they differ, 1 when the instrument did not answer.\n"
            "\n"
            "example, checking a station against the Setup kept in version control:\n"
            "  vrncomm-cli --quiet diff-setup station-12.set\n",
            runDiffSetup},
    Command{"diff-screens", "diff-screens FILE.scr",
            "compare the instrument's eight screens with a screen file",
            "Reads the instrument's eight screens and compares them with a screen file cell by cell,\n"
            "printing one line per run of differing columns of a row, numbered from 1, e.g.\n"
            "  screen 3 row 2 col 5..11: file \"TEMP   \", instrument \"TMP    \"\n"
            "with \"(large)\" after a side whose run is in the large font. Exit 0 when equal, 3 when\n"
            "they differ, 1 when the instrument did not answer.\n"
            "\n"
            "example:\n"
            "  vrncomm-cli diff-screens station-12.scr\n",
            runDiffScreens},
    Command{"diff-program", "diff-program FILE.pgm",
            "compare the instrument's user program with a program file",
            "Reads the instrument's user program and prints a unified diff from the program file's\n"
            "listing to the instrument's (as the listing command prints them). The file's listing is\n"
            "made from the program it would send, not from its stored tree text. Exit 0 when equal, 3\n"
            "when they differ, 1 when the instrument did not answer.\n"
            "\n"
            "example:\n"
            "  vrncomm-cli diff-program station-12.pgm\n",
            runDiffProgram},
    Command{"diff-all", "diff-all GROUP.ssp",
            "compare the instrument's Setup, Screens and Program with a group",
            "Reads the Setup, the screens and the program from the instrument, as get-all does, and\n"
            "compares them with the group's GROUP.set, GROUP.scr and GROUP.pgm as diff-setup,\n"
            "diff-screens and diff-program do. Exit 0 when all three are equal, 3 when any differs, 1\n"
            "when the instrument did not answer.\n"
            "\n"
            "example:\n"
            "  vrncomm-cli diff-all station-12/st12.ssp\n",
            runDiffAll},
    Command{"report", "report GROUP.ssp OUT.pdf", "print a group's report as a PDF file, offline",
            "Draws the window's printed report of a group (GROUP.ssp with GROUP.set, GROUP.scr and\n"
            "GROUP.pgm beside it) into a PDF file: the header with today's date and the group's\n"
            "name, the parameters and field table, the program listing in three columns a page, and\n"
            "the eight screens on two pages. Needs no instrument and no display.\n"
            "\n"
            "example:\n"
            "  vrncomm-cli report station-12/st12.ssp st12-report.pdf\n",
            runReport},
    Command{"plot", "plot FILE.txt|ARCHIVE OUT.png [--station NAME [--from T] [--to T]] [--fields LABEL,...]",
            "draw a record text file's (or an archived station's) Number fields as a chart (PNG), offline",
            "Draws the records of a record text file (as get-records or the window writes it) as the\n"
            "window's records chart: a line per Number field against the records' date and time (or\n"
            "their numbers when the file has no Date and Time fields), missing readings (-99999) as\n"
            "gaps, into a PNG picture of 960 x 560. --fields draws only the fields with these labels.\n"
            "A file that is not a record file, or a label no Number field has, is refused (exit 2).\n"
            "With --station the records are a station's in a record archive (a SQLite file or a\n"
            "postgresql:// URL, as collect fills it), from --from to --to (UTC, as export takes them).\n"
            "Needs no instrument and no display.\n"
            "\n"
            "example, the day's wind and temperature of a station:\n"
            "  vrncomm-cli plot records-2026-07-01.txt day.png --fields \"WIND SPEED,AIR TEMP\"\n"
            "  vrncomm-cli plot archive.db day.png --station st12 --from 2026-07-01 --to 2026-07-01\n",
            runPlot},
};

}  // namespace

std::span<const Command> commands() {
    return kCommands;
}

const Command* findCommand(std::string_view name) {
    for (const Command& c : kCommands)
        if (name == c.name) return &c;
    return nullptr;
}

}  // namespace vrn::cli
