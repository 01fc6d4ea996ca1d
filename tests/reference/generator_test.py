#!/usr/bin/env python3
"""The reference generator: the tables are made from the listings alone,
a new set is a folder of data and nothing else, and a manifest the run could
not follow is refused with a sentence naming the folder.
    generator_test.py PROJECT_ROOT
"""
import json
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(sys.argv.pop(1)).resolve()
GENERATOR = ROOT / "tools" / "generate_reference_tables.py"

# A made-up set of L, M and S: height by month from 24 to 26 months, weight
# by length, sitting height not covered. Small, and unlike WHO's on purpose.
EXAMPLE_MANIFEST = {
    "id": "example",
    "name": "示例标准",
    "report": "参考：示例标准",
    "form": "lms",
    "days_per_month": 30.4375,
    "provenance": "Made up for the generator's test.",
    "tables": [
        {"id": "height_by_month", "file": "height.csv", "index": "age", "unit": "months", "restricted": False},
        {"id": "weight_by_length", "file": "wfl.csv", "index": "length", "unit": "cm", "restricted": True},
    ],
    "measures": {
        "height": {"steps": [{"table": "height_by_month", "days": [700, 800]}], "uncovered": "只有两岁前后",
                   "plausible_z": [-4, 4]},
        "weight": {"uncovered": "没有体重的参考值"},
        "sitting_height": {"uncovered": "没有坐高的参考值"},
        "chest": {"uncovered": "没有胸围的参考值"},
        "head": {"uncovered": "没有头围的参考值"},
        "weight_for_height": {"steps": [{"table": "weight_by_length", "days": [0, None], "without_age": True,
                                         "out_of_range": "身长不在范围内", "axis": "身长（cm）"}]},
        "bmi_for_age": {"uncovered": "没有 BMI 的参考值"},
    },
}


def example_listings(folder):
    rows = ["age,sex,l,m,s"]
    for sex in (1, 2):
        rows += [f"{month},{sex},1,{86 + month - 24},0.04" for month in (24, 25, 26)]
    (folder / "height.csv").write_text("\n".join(rows) + "\n", encoding="utf-8")
    rows = ["length,sex,l,m,s"]
    for sex in (1, 2):
        rows += [f"{cm},{sex},-0.35,{cm / 8:.4f},0.08" for cm in (80.0, 80.1, 80.2)]
    (folder / "wfl.csv").write_text("\n".join(rows) + "\n", encoding="utf-8")


class Generator(unittest.TestCase):
    def assertHas(self, text, part):
        # The generated file is large: say what is missing, not all of it.
        self.assertTrue(part in text, f"not generated: {part}")

    def setUp(self):
        self.work = pathlib.Path(tempfile.mkdtemp())
        self.data = self.work / "data"
        self.out = self.work / "tables"
        shutil.copytree(ROOT / "reference" / "data", self.data)
        self.out.mkdir()

    def tearDown(self):
        shutil.rmtree(self.work)

    def generate(self):
        return subprocess.run([sys.executable, str(GENERATOR), "--data", str(self.data), "--out", str(self.out)],
                              capture_output=True, text=True)

    def add_example(self, manifest=None):
        folder = self.data / "example"
        folder.mkdir()
        example_listings(folder)
        (folder / "manifest.json").write_text(json.dumps(manifest or EXAMPLE_MANIFEST, ensure_ascii=False),
                                              encoding="utf-8")

    def test_the_tables_are_made_from_the_data_alone(self):
        # Made twice, the same bytes: the build's tables depend on the data
        # and the generator, nothing else.
        self.assertEqual(self.generate().returncode, 0)
        first = {p.name: p.read_bytes() for p in self.out.iterdir()}
        shutil.rmtree(self.out)
        self.assertEqual(self.generate().returncode, 0)
        self.assertEqual(first, {p.name: p.read_bytes() for p in self.out.iterdir()})
        self.assertEqual(len(first), 13)  # twelve table modules and the registry
        # Nothing generated is kept in the tree.
        self.assertFalse((ROOT / "reference" / "tables").exists())

    def test_a_new_set_is_a_folder_of_data(self):
        self.add_example()
        result = self.generate()
        self.assertEqual(result.returncode, 0, result.stderr)
        registry = (self.out / "reference_sets.cpp").read_text(encoding="utf-8")
        sets = registry[registry.index("kSets"):]
        # The built-in first, then the others by key.
        self.assertLess(sets.index('{"1995"'), sets.index('{"example"'))
        self.assertLess(sets.index('{"example"'), sets.index('{"who"'))
        self.assertHas(sets, '"示例标准", "参考：示例标准", ReferenceForm::lms')
        self.assertHas(registry, "constexpr TableLookup kExampleHeightSteps[] = {\n"
                       "    {&kExampleHeightByMonthBoys, &kExampleHeightByMonthGirls, nullptr, nullptr, LookupIndex::age_months, "
                       "700, 800, false, \"\", \"\", nullptr, nullptr},")
        self.assertHas(sets, '{{}, "没有坐高的参考值", -5, 5}')
        self.assertHas(sets, '{kExampleHeightSteps, "只有两岁前后", -4, 4}')
        self.assertHas(registry, "LookupIndex::length_or_height_cm, 0, -1, true, \"身长不在范围内\", \"身长（cm）\"")

    def test_a_set_of_five_values_is_a_folder_of_data_too(self):
        manifest = {**EXAMPLE_MANIFEST, "id": "five", "form": "five_sd",
                    "tables": [{"id": "height_by_month", "file": "height_bands.csv", "index": "age", "unit": "months"},
                               {"id": "weight_by_length", "file": "wfl_bands.csv", "index": "length", "unit": "cm"}]}
        folder = self.data / "five"
        folder.mkdir()
        rows = ["age,sex,minus_2sd,minus_1sd,mean,plus_1sd,plus_2sd"]
        rows += [f"{month},{sex},{78 + month - 24}.0,82.0,86.0,90.0,94.0" for sex in (1, 2) for month in (24, 25)]
        (folder / "height_bands.csv").write_text("\n".join(rows) + "\n", encoding="utf-8")
        rows = ["length,sex,minus_2sd,minus_1sd,mean,plus_1sd,plus_2sd"]
        rows += [f"{cm},{sex},8.5,9.2,10.0,10.9,11.8" for sex in (1, 2) for cm in ("87.0", "87.5")]
        (folder / "wfl_bands.csv").write_text("\n".join(rows) + "\n", encoding="utf-8")
        (folder / "manifest.json").write_text(json.dumps(manifest, ensure_ascii=False), encoding="utf-8")
        result = self.generate()
        self.assertEqual(result.returncode, 0, result.stderr)
        registry = (self.out / "reference_sets.cpp").read_text(encoding="utf-8")
        self.assertHas(registry, "constexpr BandValues kFiveHeightByMonthBoysRows[] = {\n"
                       "    {78.0F, 82.0F, 86.0F, 90.0F, 94.0F},\n    {79.0F, 82.0F, 86.0F, 90.0F, 94.0F},\n};")
        self.assertHas(registry, 'constexpr BandTable kFiveWeightByLengthGirls{"weight_by_length", 87, 0.5, '
                       "kFiveWeightByLengthGirlsRows};")
        self.assertHas(registry,
                       "{nullptr, nullptr, &kFiveHeightByMonthBoys, &kFiveHeightByMonthGirls, LookupIndex::age_months")
        self.assertHas(registry, '{"five", "示例标准", "参考：示例标准", ReferenceForm::five_sd, false')

    def add_printed(self, rows_boys, months=(0, 1), read_to=None):
        """A set of printed values: weight by month, both sexes alike."""
        folder = self.data / "printed"
        folder.mkdir()
        header = ("sex,age_months,sd_neg3,sd_neg2,sd_neg1,median,sd_pos1,sd_pos2,sd_pos3,"
                  "p3,p10,p25,p50,p75,p90,p97")
        lines = [header] + [f"{sex},{row}" for sex in (1, 2) for row in rows_boys]
        (folder / "wfa.csv").write_text("\n".join(lines) + "\n", encoding="utf-8")
        table = {"id": "weight_by_month", "file": "wfa.csv", "index": "age_months", "unit": "months"}
        if read_to is not None:
            table["read_to"] = read_to
        manifest = {**EXAMPLE_MANIFEST, "id": "printed", "form": "seven_sd", "tables": [table],
                    "measures": {key: {"uncovered": "没有"} for key in EXAMPLE_MANIFEST["measures"]}}
        manifest["measures"]["weight"] = {"steps": [{"table": "weight_by_month", "months": list(months)}]}
        (folder / "manifest.json").write_text(json.dumps(manifest, ensure_ascii=False), encoding="utf-8")

    def test_a_set_of_printed_values_is_a_folder_of_data_too(self):
        self.add_printed(["0,2.4,2.7,3.1,3.5,3.9,4.3,4.7,2.8,3.0,3.2,3.5,3.7,4.0,4.2",
                          "3,4.9,5.5,6.1,6.8,7.6,8.4,9.3,5.5,5.9,6.3,6.8,7.3,7.8,8.3"], read_to=5)
        result = self.generate()
        self.assertEqual(result.returncode, 0, result.stderr)
        registry = (self.out / "reference_sets.cpp").read_text(encoding="utf-8")
        self.assertHas(registry, "constexpr PrintedRow kPrintedWeightByMonthBoysRows[] = {\n"
                       "    {0, {{24, 27, 31, 35, 39, 43, 47}, {28, 30, 32, 35, 37, 40, 42}}},\n"
                       "    {3, {{49, 55, 61, 68, 76, 84, 93}, {55, 59, 63, 68, 73, 78, 83}}},\n};")
        self.assertHas(registry, 'constexpr PrintedTable kPrintedWeightByMonthGirls{"weight_by_month", '
                       "kPrintedWeightByMonthGirlsRows, 5};")
        self.assertHas(registry, "{nullptr, nullptr, nullptr, nullptr, LookupIndex::completed_months, 0, 1, false, "
                       '"", "", &kPrintedWeightByMonthBoys, &kPrintedWeightByMonthGirls}')

    def test_printed_values_the_run_could_not_follow_are_refused(self):
        good = "3,4.9,5.5,6.1,6.8,7.6,8.4,9.3,5.5,5.9,6.3,6.8,7.3,7.8,8.3"
        cases = [
            ("two decimals", ["0,2.45,2.7,3.1,3.5,3.9,4.3,4.7,2.8,3.0,3.2,3.5,3.7,4.0,4.2", good], "one decimal"),
            ("values that do not rise", ["0,2.4,2.7,2.7,3.5,3.9,4.3,4.7,2.8,3.0,3.2,3.5,3.7,4.0,4.2", good],
             "do not rise"),
            ("a median that is not P50", ["0,2.4,2.7,3.1,3.5,3.9,4.3,4.7,2.8,3.0,3.2,3.6,3.7,4.0,4.2", good],
             "the median and P50 differ"),
            ("rows out of order", [good, "0,2.4,2.7,3.1,3.5,3.9,4.3,4.7,2.8,3.0,3.2,3.5,3.7,4.0,4.2"], "do not ascend"),
        ]
        for what, rows, says in cases:
            with self.subTest(what):
                shutil.rmtree(self.data / "printed", ignore_errors=True)
                self.add_printed(rows)
                result = self.generate()
                self.assertNotEqual(result.returncode, 0)
                self.assertIn(says, result.stderr)

    def test_a_manifest_the_run_could_not_follow_is_refused(self):
        broken = json.loads(json.dumps(EXAMPLE_MANIFEST))
        del broken["measures"]["chest"]
        cases = [
            ("a measure without a plan", broken, "no plan for chest"),
            ("an unknown table", {**EXAMPLE_MANIFEST, "measures": {**EXAMPLE_MANIFEST["measures"], "weight": {
                "steps": [{"table": "nowhere", "days": [0, None]}]}}}, "names the table nowhere"),
            ("an age table for an unknown age", {**EXAMPLE_MANIFEST, "measures": {**EXAMPLE_MANIFEST["measures"], "height": {
                "steps": [{"table": "height_by_month", "days": [0, None], "without_age": True}]}}},
             "only a table by length or height"),
            ("a form the run does not know", {**EXAMPLE_MANIFEST, "form": "percentiles"},
             "form is lms, five_sd or seven_sd"),
            ("a second built-in set", {**EXAMPLE_MANIFEST, "form": "five_sd", "built_in": True},
             "exactly one set is the built-in one"),
            ("a key already taken", {**EXAMPLE_MANIFEST, "id": "who"}, "two sets share a key"),
        ]
        for what, manifest, says in cases:
            with self.subTest(what):
                shutil.rmtree(self.data / "example", ignore_errors=True)
                self.add_example(manifest)
                result = self.generate()
                self.assertNotEqual(result.returncode, 0)
                self.assertIn(says, result.stderr)


if __name__ == "__main__":
    unittest.main()
