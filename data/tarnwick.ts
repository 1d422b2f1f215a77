<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1">
<context>
    <name>Conversion</name>
    <message>
        <source>Tarnwick</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Conversion Finished</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Conversion completed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Would you like to review the report file?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to open report file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Too many conversion errors.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Out of Memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can&apos;t open file. Too many files open? Close an application and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can&apos;t read from file. The disk or the file may be damaged.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can&apos;t write to file. Possibly out of disk space.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Syntax error. File corrupted or not in MXF format.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Options section. File corrupted or not in MXF format.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Categories or Classes in file. Please re-export.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Accounts List in file. Please re-export.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Securities section in file. Please re-export.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Transactions in file. Please re-export.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output file names must differ from the MXF file and from each other.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Import</name>
    <message>
        <source>In Quicken: File → Import, then choose the QIF file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>In GnuCash: File → Import → Import QIF…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>In KMyMoney: File → Import → QIF…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>In Skrooge: File → Import, then choose the QIF file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>In HomeBank: File → Import…, then choose the QIF file</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TMXFConv</name>
    <message>
        <source>Statistics</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Records</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Comments</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alerts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Options:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Categories:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Buttons:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Securities:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transactions:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Categories</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Accounts and payees</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Securities</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transactions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>records</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>comments</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>alerts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MXF:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>QIF:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Report:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tarnwick File Conversion Utility</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;File...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Convert</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Report...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recent files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>F&amp;or:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>O&amp;utput:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>How to import the QIF file into each program</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Share of the MXF file read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open &amp;folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>C&amp;ancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose the MXF file with File..., then press Convert.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Beside the input</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The outputs lie in the MXF file&apos;s folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Other folder...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The outputs lie beside the MXF file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The outputs lie in %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A conversion is running. Stop it?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Folder: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select a file with a .mxf extension.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File to Convert</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Press Convert to convert %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>QIF file: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>QIF file: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>For %1, alerts: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Converting %1...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The run was cancelled: no QIF file was written, and earlier outputs are as they were.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The run stopped: no QIF file was written.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The report tells what was read: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stopping...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This program could not be started to show the report. To use another one, set TARNWICK_VIEWER to its name.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file manager could not be started with xdg-open. The QIF file lies in %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The import guide could not be shown. It is installed as /usr/share/doc/tarnwick/IMPORTING.md; tarnwick(1) points to it too.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The command line is not valid: %1.

The names given before the fault are used. &apos;tarnwick --help&apos; lists the options.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open &amp;report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MXF exports (*.mxf *.MXF)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GetOpenFileName returned Error #%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WARNING</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Out of memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File not found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Path not found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error in WinExec</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Prices for %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
