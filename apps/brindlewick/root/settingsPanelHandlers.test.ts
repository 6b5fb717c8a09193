import { describe, expect, it } from "vitest";
import type { SpeechBeatCounter } from "../model/project";
import { patchedSpeechBeatCounter } from "./settingsPanelHandlers";

const current: SpeechBeatCounter = { enabled: true, unit: "words", target: 40 };

describe("speech-beat counter patches", () => {
  it.each<[Partial<SpeechBeatCounter>, SpeechBeatCounter]>([
    [{ target: 0 }, { ...current, target: 1 }],
    [{ target: 5000 }, { ...current, target: 2000 }],
    [{ target: 12.6 }, { ...current, target: 13 }],
    [{ target: Number.NaN }, current],
    [{ target: Number.POSITIVE_INFINITY }, current],
    [{ enabled: false }, { ...current, enabled: false }],
    [{ unit: "characters" }, { ...current, unit: "characters" }],
  ])("%j gives %j", (patch, expected) => {
    expect(patchedSpeechBeatCounter(current, patch)).toEqual(expected);
  });
});
