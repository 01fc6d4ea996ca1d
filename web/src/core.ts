// The WebAssembly core as the page sees it: typed answers, no figure made
// here. The glue is emscripten's ES module, which loads the .wasm beside it.
// @ts-ignore: the glue is generated and has no types
import createTovrenal from '../build/wasm/tovrenal_core.mjs';
import { compiledCore } from './compiled_core.js';

export interface GradeMark { word: string; colour: string }
export interface RowResult {
  measure: string;
  bands: string[];
  value: string;
  grade: string;
  colour: string;
  z: string;
  percentile: string;
  standing: string;
  note: string;
  implausible: boolean;
}
export interface Axis { min: number; max: number; title: string; ticks: [number, string][] }
export interface Curve { column: number; label: string; points: number[] }
export interface ChartPoint { x: number; y: number; value: string; grade: GradeMark; date: string; fell: boolean; ageNote?: string }
export interface ChartModel {
  measure: string;
  title: string;
  note?: string;
  x: Axis;
  y: Axis;
  curves: Curve[];
  outerCurves: Curve[];
  levels: boolean;
  regions: { lower: number; upper: number; word: string }[];
  child?: ChartPoint;
  visits: ChartPoint[];
  advice?: string;
  narrowed: boolean;
  target?: { y: number; low: number; high: number; label: string };  // the parents' target height at the right edge
}
export interface RunResult {
  error?: string;
  outcome: 'graded' | 'over_age' | 'sex_unrecognised';
  set: string;
  reference: string;
  printed: boolean;
  measuredOn: string;
  name: string;
  sex: string;
  years: string;
  months: string;
  // The five measures (weight, height, sitting, head, chest) as a saved
  // visit keeps them: the numbers read, whatever digits were typed.
  measures: string[];
  rows: RowResult[];
  bmi: string;
  nutrition: string;
  chart: ChartModel;     // the one chart asked for
  fall: string;
  ageNote?: string;      // both ages, while a baby born early is graded at its corrected age
  target?: string;       // the parents' target height in words
}

// A child's details as the page keeps them (records.ts KeptDetails).
export interface Details { gestation: string; father: number | null; mother: number | null }

// One child's entry, as the form holds it: texts as typed.
export interface Entry {
  name: string;
  sex: string;
  birth: string;        // YYYY-MM-DD
  measured: string;     // YYYY-MM-DD
  weight: string;
  height: string;
  sitting: string;
  head: string;
  chest: string;
}

interface Glue {
  ccall(name: string, ret: string | null, types: string[], args: unknown[]): number;
  UTF8ToString(pointer: number): string;
}

function csvField(s: string): string {
  return /[",\r\n]/.test(s) ? `"${s.replaceAll('"', '""')}"` : s;
}

// A record in the column order the core reads: name, sex, birth date,
// measurement date, weight, height, sitting height, head, chest.
export function entryCsv(e: Entry): string {
  return [e.name, e.sex, e.birth, e.measured, e.weight, e.height, e.sitting, e.head, e.chest].map(csvField).join(',') + '\n';
}

export class Core {
  private constructor(private readonly glue: Glue) {}

  // The core compiled by the boot script is only instantiated here;
  // without one, the glue fetches and compiles the core itself.
  static async load(): Promise<Core> {
    const asked = performance.now();
    const compiled = await compiledCore();
    // For the benchmark: how long the page still waited for the compiling.
    performance.measure('tovrenal-core-wait', { start: asked });
    if (!compiled) return new Core(await createTovrenal());
    return new Core(await createTovrenal({
      instantiateWasm(imports: WebAssembly.Imports, done: (instance: WebAssembly.Instance, module: WebAssembly.Module) => void) {
        void WebAssembly.instantiate(compiled, imports).then((instance) => done(instance, compiled));
        return {};
      },
    }));
  }

  private text(pointer: number): string {
    const s = this.glue.UTF8ToString(pointer);
    this.glue.ccall('tv_free', null, ['number'], [pointer]);
    return s;
  }

  // The entry form's warning for a box's text (rules in the form's order), "" for none.
  rangeWarning(rule: number, text: string, currentYear: number): string {
    return this.text(this.glue.ccall('tv_range_warning', 'number', ['number', 'string', 'number'], [rule, text, currentYear]));
  }

  // The day a date box's text names, YYYY-MM-DD, in any form a person types
  // one (2021/3/5, 2021年3月5日, full-width digits too); "" for none.
  typedDate(text: string): string {
    return this.text(this.glue.ccall('tv_typed_date', 'number', ['string'], [text]));
  }

  // Where the chart's curve names stand (their middles, in their order) so
  // that none touches another, as the desktop's chart spreads them between
  // `low` and `high`, `gap` apart; in the drawing's units.
  spreadLabels(labels: { wanted: number; height: number }[], low: number, high: number, gap: number): number[] {
    const values = new Float64Array([low, high, gap, ...labels.flatMap((l) => [l.wanted, l.height])]);
    const middles: number[] = JSON.parse(this.text(this.glue.ccall('tv_spread_labels', 'number', ['array', 'number'],
                                                                   [new Uint8Array(values.buffer), values.byteLength])));
    return middles.length === labels.length ? middles : labels.map((l) => l.wanted);
  }

  // Why this entry cannot be saved as a visit on `today` (a field that
  // cannot be read, a measurement date outside birth to today), "" when it can.
  visitRefusal(entry: Entry, today: string): string {
    return this.text(this.glue.ccall('tv_visit_refusal', 'number', ['string', 'string'], [entryCsv(entry), today]));
  }

  // The answer of one of the core's other entry points (the records
  // file's), a text; `types` are ccall's.
  ask(name: string, types: string[], args: unknown[]): string {
    return this.text(this.glue.ccall(name, 'number', types, args));
  }

  // An entry point that answers a number (a handle the caller frees) or nothing.
  call(name: string, ret: 'number' | null, types: string[], args: unknown[]): number {
    return this.glue.ccall(name, ret, types, args);
  }

  // "" when a name fits the records, else what the name box says.
  nameWarning(name: string): string {
    return this.text(this.glue.ccall('tv_name_warning', 'number', ['string'], [name]));
  }

  // One run with the child's saved visits (oldest first), with the chart of
  // one measure (a key of RowResult.measure); the fall note looks at all.
  run(entry: Entry, visits: Entry[], set: string, method: string, chart: string, wholeAgeRange: boolean,
      today: string, details?: Details): RunResult {
    const csv = [entry, ...visits].map(entryCsv).join('');
    if (details) {
      return JSON.parse(this.ask('tv_run_details', ['string', 'string', 'string', 'string', 'number', 'string', 'string', 'number', 'number'],
                                 [csv, set, method, chart, wholeAgeRange ? 1 : 0, today, details.gestation,
                                  details.father ?? NaN, details.mother ?? NaN]));
    }
    return JSON.parse(this.text(this.glue.ccall('tv_run', 'number', ['string', 'string', 'string', 'string', 'number', 'string'],
                                                [csv, set, method, chart, wholeAgeRange ? 1 : 0, today])));
  }
}
