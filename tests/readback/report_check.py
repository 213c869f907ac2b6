"""Checks the reports of `wux check` written into a folder: NAME.json (--format=json) and
NAME.sarif (--format=sarif) of each file, NAME.text (the text report) beside them, and
NAME.errors, every error found in the file without the report ("LINE CODE" lines).

JSON: it parses; every error of NAME.errors is among its findings, on its line or in a run of
lines over it; each file's errors are all among its findings (their number is its "errors"),
its warnings are those shown and those counted not shown, and no (line, code) pair stands twice.
SARIF: it parses, and holds the properties SARIF 2.1.0 requires (version, runs, each run's
tool.driver.name, each result's message.text), each result's ruleId and ruleIndex naming one
rule of the driver, each location's artifactLocation.uri and a region with startLine >= 1; its
results are the JSON's findings, one for one. Text: one finding line per JSON finding.
Prints each problem and ends with status 1 when there is one."""
import json
import os
import sys

problems = []


def problem(name, text):
    problems.append("%s: %s" % (name, text))


def check_json(name, path):
    report = json.load(open(path, encoding="utf-8"))
    files = report["files"]
    if len(files) != 1:
        problem(name, "%d files in the JSON" % len(files))
    entry = files[0]
    findings = entry["findings"]
    errors = [f for f in findings if f["severity"] == "error"]
    warnings = [f for f in findings if f["severity"] == "warning"]
    if entry["status"] != 2:
        if len(errors) != entry["errors"]:
            problem(name, "%d errors listed of %d" % (len(errors), entry["errors"]))
        if len(warnings) + entry["findings_not_shown"] != entry["warnings"]:
            problem(name, "%d warnings listed and %d not shown of %d"
                    % (len(warnings), entry["findings_not_shown"], entry["warnings"]))
    seen = set()
    for f in findings:
        key = (f["line"], f["code"])
        if f["line"] is not None and key in seen:
            problem(name, "line %s reported twice for %s" % key)
        seen.add(key)
        if f["line"] is not None and f["column"] != 1:
            problem(name, "line %s has column %s" % (f["line"], f["column"]))
    return findings


def check_errors(name, path, findings):
    """Every error found without the report ("LINE CODE" lines) lies within a reported error of
    its code: on its line, or in a run of lines that reaches over it."""
    reach = {}
    for f in findings:
        if f["severity"] == "error":
            first = f["line"] or 0
            reach.setdefault(f["code"], []).append((first, f.get("end_line", first)))
    for row in open(path, encoding="utf-8"):
        line, code = row.split()
        line = int(line)
        if not any(first <= line <= last for first, last in reach.get(code, [])):
            problem(name, "the error %s at line %d is not in the report" % (code, line))


def check_sarif(name, path, findings):
    log = json.load(open(path, encoding="utf-8"))
    if log.get("version") != "2.1.0":
        problem(name, "SARIF version %r" % log.get("version"))
    runs = log.get("runs")
    if not isinstance(runs, list) or len(runs) != 1:
        problem(name, "SARIF runs %r" % type(runs))
        return
    run = runs[0]
    driver = run.get("tool", {}).get("driver", {})
    if not isinstance(driver.get("name"), str):
        problem(name, "SARIF tool.driver.name missing")
    rules = driver.get("rules", [])
    ids = [r.get("id") for r in rules]
    if len(set(ids)) != len(ids) or not all(isinstance(i, str) for i in ids):
        problem(name, "SARIF rule ids not distinct strings")
    results = run.get("results")
    if not isinstance(results, list):
        problem(name, "SARIF results missing")
        return
    for r in results:
        if not isinstance(r.get("message", {}).get("text"), str):
            problem(name, "SARIF result without message.text")
        index = r.get("ruleIndex")
        if not isinstance(index, int) or not 0 <= index < len(rules) or ids[index] != r.get("ruleId"):
            problem(name, "SARIF ruleIndex %r does not name %r" % (index, r.get("ruleId")))
        if r.get("level") not in ("error", "warning", "note", "none"):
            problem(name, "SARIF level %r" % r.get("level"))
        for location in r.get("locations", []):
            physical = location.get("physicalLocation", {})
            if not isinstance(physical.get("artifactLocation", {}).get("uri"), str):
                problem(name, "SARIF location without artifactLocation.uri")
            region = physical.get("region")
            if region is not None:
                start = region.get("startLine")
                if not isinstance(start, int) or start < 1:
                    problem(name, "SARIF region startLine %r" % start)
                if region.get("endLine", start) < start:
                    problem(name, "SARIF region ends before it starts")
    if len(results) != len(findings):
        problem(name, "%d SARIF results for %d findings" % (len(results), len(findings)))
    for r, f in zip(results, findings):
        line = None
        for location in r.get("locations", []):
            line = location["physicalLocation"].get("region", {}).get("startLine")
        if (r["ruleId"], line) != (f["code"], f["line"]):
            problem(name, "SARIF result %s at %s against the JSON's %s at %s"
                    % (r["ruleId"], line, f["code"], f["line"]))
            break


def check_text(name, path, findings):
    lines = [l for l in open(path, encoding="utf-8", errors="replace")
             if ": error: " in l or ": warning: " in l]
    if len(lines) != len(findings):
        problem(name, "%d text findings for %d in the JSON" % (len(lines), len(findings)))


folder = sys.argv[1]
checked = 0
for entry in sorted(os.listdir(folder)):
    if not entry.endswith(".json"):
        continue
    stem = os.path.join(folder, entry[:-5])
    try:
        findings = check_json(entry[:-5], stem + ".json")
        check_sarif(entry[:-5], stem + ".sarif", findings)
        check_errors(entry[:-5], stem + ".errors", findings)
        check_text(entry[:-5], stem + ".text", findings)
    except (ValueError, KeyError, TypeError) as e:
        problem(entry[:-5], "cannot be read: %s" % e)
    checked += 1
for p in problems:
    print(p)
print("%d reports checked, %d problems" % (checked, len(problems)))
sys.exit(1 if problems or checked == 0 else 0)
