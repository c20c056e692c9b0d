"""The rules of winget's manifest schemas, version 1.10.0, for the three files
of the multi-file format (version, installer, default locale): the keys each
file may hold and must hold, and the patterns, lengths and values each field
takes. Written from the schemas' documented rules (the schema files are not
at hand here); `winget validate` is the final word.

problems(kind, manifest) gives a list of texts, one per broken rule; empty
when the file passes.
"""
import re

MANIFEST_VERSION = "1.10.0"

_NAME_PART = r'[^\.\s\\/:\*\?"<>\|\x01-\x1f]{1,32}'
PACKAGE_IDENTIFIER = re.compile(r"^%s(\.%s){1,7}$" % (_NAME_PART, _NAME_PART))
PACKAGE_VERSION = re.compile(r'^[^\\/:\*\?"<>\|\x01-\x1f]+$')
LOCALE = re.compile(r"^([a-zA-Z]{2,3}|[iI]-[a-zA-Z]+|[xX]-[a-zA-Z]{1,8})(-[a-zA-Z]{1,8})*$")
URL = re.compile(r"^([Hh][Tt][Tt][Pp][Ss]?)://.+$")
SHA256 = re.compile(r"^[A-Fa-f0-9]{64}$")
GUID = re.compile(r"^\{[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\}$")

ARCHITECTURES = {"x86", "x64", "arm", "arm64", "neutral"}
INSTALLER_TYPES = {"msix", "msi", "appx", "exe", "zip", "inno", "nullsoft", "wix", "burn", "pwa", "msstore",
                   "portable", "font"}
SCOPES = {"user", "machine"}
INSTALL_MODES = {"interactive", "silent", "silentWithProgress"}
UPGRADE_BEHAVIORS = {"install", "uninstallPrevious", "deny"}
ELEVATION_REQUIREMENTS = {"elevationRequired", "elevationProhibited", "elevatesSelf"}
RETURN_RESPONSES = {
    "packageInUse", "packageInUseByApplication", "installInProgress", "fileInUse", "missingDependency",
    "diskFull", "insufficientMemory", "invalidParameter", "noNetwork", "contactSupport",
    "rebootRequiredToFinish", "rebootRequiredForInstall", "rebootInitiated", "cancelledByUser",
    "alreadyInstalled", "downgrade", "blockedByPolicy", "systemNotSupported", "custom",
}
# Each switch is a text of 1 to 512 characters, Custom of up to 2048.
SWITCH_LENGTHS = {"Silent": 512, "SilentWithProgress": 512, "Interactive": 512, "InstallLocation": 512,
                  "Log": 512, "Upgrade": 512, "Custom": 2048, "Repair": 512}

# The fields an installer may hold, at the root of the file (for every
# installer) or in one installer of the list.
_INSTALLER_FIELDS = {
    "InstallerLocale", "Platform", "MinimumOSVersion", "InstallerType", "NestedInstallerType",
    "NestedInstallerFiles", "Scope", "InstallModes", "InstallerSwitches", "InstallerSuccessCodes",
    "ExpectedReturnCodes", "UpgradeBehavior", "Commands", "Protocols", "FileExtensions", "Dependencies",
    "PackageFamilyName", "ProductCode", "Capabilities", "RestrictedCapabilities", "Markets",
    "InstallerAbortsTerminal", "ReleaseDate", "InstallLocationRequired", "RequireExplicitUpgrade",
    "DisplayInstallWarnings", "UnsupportedOSArchitectures", "UnsupportedArguments", "AppsAndFeaturesEntries",
    "ElevationRequirement", "InstallationMetadata", "DownloadCommandProhibited", "RepairBehavior",
    "ArchiveBinariesDependOnPath", "Authentication",
}
_IDENTITY = {"PackageIdentifier", "PackageVersion", "ManifestType", "ManifestVersion"}

ALLOWED = {
    "version": _IDENTITY | {"DefaultLocale"},
    "installer": _IDENTITY | _INSTALLER_FIELDS | {"Channel", "Installers"},
    "defaultLocale": _IDENTITY | {
        "PackageLocale", "Publisher", "PublisherUrl", "PublisherSupportUrl", "PrivacyUrl", "Author",
        "PackageName", "PackageUrl", "License", "LicenseUrl", "Copyright", "CopyrightUrl", "ShortDescription",
        "Description", "Moniker", "Tags", "Agreements", "ReleaseNotes", "ReleaseNotesUrl", "PurchaseUrl",
        "InstallationNotes", "Documentations", "Icons"},
}
REQUIRED = {
    "version": _IDENTITY | {"DefaultLocale"},
    "installer": _IDENTITY | {"Installers"},
    "defaultLocale": _IDENTITY | {"PackageLocale", "Publisher", "PackageName", "License", "ShortDescription"},
}
INSTALLER_ALLOWED = _INSTALLER_FIELDS | {"Architecture", "InstallerUrl", "InstallerSha256", "SignatureSha256"}
INSTALLER_REQUIRED = {"Architecture", "InstallerUrl", "InstallerSha256"}

# Texts of the default locale with their length limits (min, max).
LOCALE_TEXTS = {"Publisher": (2, 256), "PackageName": (2, 256), "License": (3, 512), "ShortDescription": (3, 256),
                "Description": (3, 10000), "Author": (2, 256), "Copyright": (3, 512), "Moniker": (1, 40),
                "ReleaseNotes": (1, 10000)}
LOCALE_URLS = {"PublisherUrl", "PublisherSupportUrl", "PrivacyUrl", "AuthorUrl", "PackageUrl", "LicenseUrl",
               "CopyrightUrl", "ReleaseNotesUrl", "PurchaseUrl"}


class _Check:
    def __init__(self):
        self.found = []

    def fail(self, where, what):
        self.found.append("%s: %s" % (where, what))

    def text(self, where, value, low, high, pattern=None):
        if not isinstance(value, str):
            self.fail(where, "%r is not a text" % (value,))
        elif not low <= len(value) <= high:
            self.fail(where, "%d characters, not %d to %d" % (len(value), low, high))
        elif pattern is not None and not pattern.match(value):
            self.fail(where, "%r does not match %s" % (value, pattern.pattern))

    def one_of(self, where, value, allowed):
        if value not in allowed:
            self.fail(where, "%r is none of %s" % (value, ", ".join(sorted(allowed))))

    def keys(self, where, mapping, allowed, required):
        if not isinstance(mapping, dict):
            self.fail(where, "not a mapping")
            return False
        for key in sorted(set(mapping) - allowed):
            self.fail(where, "%s is not a field of this file" % key)
        for key in sorted(required - set(mapping)):
            self.fail(where, "%s is required" % key)
        return True


def _identity(check, kind, m):
    check.text("PackageIdentifier", m.get("PackageIdentifier"), 1, 128, PACKAGE_IDENTIFIER)
    check.text("PackageVersion", m.get("PackageVersion"), 1, 128, PACKAGE_VERSION)
    if m.get("ManifestType") != kind:
        check.fail("ManifestType", "%r, not %r" % (m.get("ManifestType"), kind))
    if m.get("ManifestVersion") != MANIFEST_VERSION:
        check.fail("ManifestVersion", "%r, not %r" % (m.get("ManifestVersion"), MANIFEST_VERSION))


def _installer_fields(check, where, m):
    """The fields that may stand at the root or in one installer."""
    if "InstallerType" in m:
        check.one_of(where + "InstallerType", m["InstallerType"], INSTALLER_TYPES)
    if "Scope" in m:
        check.one_of(where + "Scope", m["Scope"], SCOPES)
    if "UpgradeBehavior" in m:
        check.one_of(where + "UpgradeBehavior", m["UpgradeBehavior"], UPGRADE_BEHAVIORS)
    if "ElevationRequirement" in m:
        check.one_of(where + "ElevationRequirement", m["ElevationRequirement"], ELEVATION_REQUIREMENTS)
    if "InstallModes" in m:
        modes = m["InstallModes"]
        if not isinstance(modes, list) or len(modes) > 3 or len(set(map(str, modes))) != len(modes):
            check.fail(where + "InstallModes", "%r is not a list of at most 3 different modes" % (modes,))
        else:
            for mode in modes:
                check.one_of(where + "InstallModes", mode, INSTALL_MODES)
    if "InstallerSwitches" in m:
        switches = m["InstallerSwitches"]
        if check.keys(where + "InstallerSwitches", switches, set(SWITCH_LENGTHS), set()):
            for name, value in switches.items():
                if name in SWITCH_LENGTHS:
                    check.text(where + "InstallerSwitches." + name, value, 1, SWITCH_LENGTHS[name])
    if "ExpectedReturnCodes" in m:
        codes = m["ExpectedReturnCodes"]
        if not isinstance(codes, list) or len(codes) > 128:
            check.fail(where + "ExpectedReturnCodes", "not a list of at most 128 codes")
        else:
            seen = set()
            for i, entry in enumerate(codes):
                at = "%sExpectedReturnCodes[%d]" % (where, i)
                if not check.keys(at, entry, {"InstallerReturnCode", "ReturnResponse", "ReturnResponseUrl"},
                                  {"InstallerReturnCode", "ReturnResponse"}):
                    continue
                code = entry.get("InstallerReturnCode")
                if isinstance(code, bool) or not isinstance(code, int) or code == 0 or \
                        not -2147483648 <= code <= 4294967295:
                    check.fail(at, "InstallerReturnCode %r is not a non-zero 32-bit code" % (code,))
                elif code in seen:
                    check.fail(at, "InstallerReturnCode %d twice" % code)
                seen.add(code)
                if "ReturnResponse" in entry:
                    check.one_of(at + ".ReturnResponse", entry["ReturnResponse"], RETURN_RESPONSES)
                if "ReturnResponseUrl" in entry:
                    check.text(at + ".ReturnResponseUrl", entry["ReturnResponseUrl"], 1, 2048, URL)
    if "AppsAndFeaturesEntries" in m:
        entries = m["AppsAndFeaturesEntries"]
        if not isinstance(entries, list) or len(entries) > 128:
            check.fail(where + "AppsAndFeaturesEntries", "not a list of at most 128 entries")
        else:
            for i, entry in enumerate(entries):
                at = "%sAppsAndFeaturesEntries[%d]" % (where, i)
                allowed = {"DisplayName", "Publisher", "DisplayVersion", "ProductCode", "UpgradeCode",
                           "InstallerType"}
                if not check.keys(at, entry, allowed, set()):
                    continue
                if not entry:
                    check.fail(at, "holds no field")
                for name, high in (("DisplayName", 256), ("Publisher", 256), ("DisplayVersion", 128),
                                   ("ProductCode", 255)):
                    if name in entry:
                        check.text(at + "." + name, entry[name], 1, high)
                if "UpgradeCode" in entry:
                    check.text(at + ".UpgradeCode", entry["UpgradeCode"], 1, 255, GUID)
                if "InstallerType" in entry:
                    check.one_of(at + ".InstallerType", entry["InstallerType"], INSTALLER_TYPES)


def problems(kind, m):
    check = _Check()
    if kind not in ALLOWED:
        return ["no such manifest type: %r" % (kind,)]
    if not check.keys(kind, m, ALLOWED[kind], REQUIRED[kind]):
        return check.found
    _identity(check, kind, m)
    if kind == "version":
        check.text("DefaultLocale", m.get("DefaultLocale"), 1, 20, LOCALE)
    elif kind == "defaultLocale":
        check.text("PackageLocale", m.get("PackageLocale"), 1, 20, LOCALE)
        for name, (low, high) in LOCALE_TEXTS.items():
            if name in m:
                check.text(name, m[name], low, high)
        for name in LOCALE_URLS & set(m):
            check.text(name, m[name], 1, 2048, URL)
    else:
        _installer_fields(check, "", m)
        installers = m.get("Installers")
        if not isinstance(installers, list) or not 1 <= len(installers) <= 1024:
            check.fail("Installers", "not a list of 1 to 1024 installers")
            return check.found
        for i, one in enumerate(installers):
            at = "Installers[%d]" % i
            if not check.keys(at, one, INSTALLER_ALLOWED, INSTALLER_REQUIRED):
                continue
            _installer_fields(check, at + ".", one)
            if "Architecture" in one:
                check.one_of(at + ".Architecture", one["Architecture"], ARCHITECTURES)
            if "InstallerSha256" in one:
                check.text(at + ".InstallerSha256", one["InstallerSha256"], 64, 64, SHA256)
            if "InstallerUrl" in one:
                check.text(at + ".InstallerUrl", one["InstallerUrl"], 1, 2048, URL)
            # The type may stand at the root for all installers, but each
            # installer must have one.
            if "InstallerType" not in one and "InstallerType" not in m:
                check.fail(at, "InstallerType is required (here or at the root)")
    return check.found
