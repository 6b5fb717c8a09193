import { afterEach, describe, expect, it } from "vitest";
import {
  frontmatterPrepared,
  preparedFrontmatter,
  readFrontmatterOnly,
} from "../../../universe/preparedFrontmatter";
import type { VaultReadResult } from "../../../universe/vaultSnapshot";
import {
  serveRequests,
  type Answer,
  startWorker,
  type WorkerLink,
} from "../workers/workerLink";
import { decodeUtf16 } from "./lazyTexts";
import { replyBytes } from "./fixtures/replyBytes";
import { readWithWorker } from "./replyReader";
import { answerReplyRequest, type ReplyRequest } from "./replyWorker";

// A worker in this process: the page's end of a message channel, the worker's handler on the other.
function channelWorker<Message>(
  handle: (message: Message, answer: Answer) => void | Promise<void>,
): { link: WorkerLink; ports: MessageChannel } {
  const ports = new MessageChannel();
  serveRequests<Message>(ports.port2 as never, handle);
  const link = startWorker(() => {
    const page = ports.port1 as unknown as Worker;
    (page as { terminate?: () => void }).terminate = () => ports.port1.close();
    return page;
  })!;
  return { link, ports };
}

const opened: MessageChannel[] = [];
afterEach(() => {
  for (const ports of opened.splice(0)) {
    ports.port1.close();
    ports.port2.close();
  }
});

const note = (at: number, content: string) => ({
  relativePath: `notes/${at}.md`,
  absolutePath: `/u/notes/${at}.md`,
  content,
  binary: false,
  modifiedMs: at,
});

const snapshot: VaultReadResult = {
  rootPath: "/u",
  files: [
    note(0, "---\nid: a\nname: Ánimo\ntags:\n  - x\n---\nBody 😀\n"),
    note(1, "No front matter"),
    note(2, "---\nname: [broken\n---\n"),
    { ...note(3, '{"a":1}'), relativePath: "data.json" },
    ...Array.from({ length: 1600 }, (_, at) =>
      note(4 + at, `---\nid: n${at}\nname: Нота ${at}\n---\ntext ${at}\n`),
    ),
  ],
  directories: ["notes"],
  errors: [],
};

const bytesOf = (value: VaultReadResult) =>
  replyBytes(value as never, {
    large: ["files"],
    apart: ["content"],
    perLine: 50,
    wide: "utf-16",
  });

describe("large replies read by a worker", () => {
  // Texts as spans (UTF-16) or as strings already (UTF-8 lines beyond ASCII); read by this worker
  // alone or with others reading shares of the notes.
  it.each([
    ["utf-16", 0],
    ["utf-16", 2],
    ["utf-8", 1],
    ["utf-8", 3],
  ] as const)(
    "gives the snapshot, then each note's front matter as a full read gives it (%s, %i helpers)",
    async (wide, helperCount) => {
      const { link, ports } = channelWorker(answerReplyRequest);
      opened.push(ports);
      const helpers = Array.from({ length: helperCount }, () => {
        const helper = channelWorker(answerReplyRequest);
        opened.push(helper.ports);
        return helper.link;
      });
      const envelope = (await readWithWorker(
        link,
        replyBytes(snapshot as never, {
          large: ["files"],
          apart: ["content"],
          perLine: 50,
          wide,
        }),
        decodeUtf16,
        helpers,
      )) as { value: VaultReadResult };
      const received = envelope.value;
      await frontmatterPrepared(received);
      received.files.forEach((file, at) => {
        const expected = file.relativePath.endsWith(".md")
          ? readFrontmatterOnly(snapshot.files[at].content)
          : undefined;
        expect(preparedFrontmatter(file), file.relativePath).toEqual(expected);
      });
      expect(envelope).toEqual({ ok: true, value: snapshot });
    },
  );

  it("keeps a helper's readings that come before the reply's own worker answers", async () => {
    // The reply's worker holds its readings after handing the share out, until the helper's are in.
    const held: (() => void)[] = [];
    const { link, ports } = channelWorker<ReplyRequest>((message, answer) =>
      answerReplyRequest(message, (value, last, transfer) => {
        if ("heads" in (value as object)) answer(value, last, transfer);
        else held.push(() => answer(value, last, transfer));
      }),
    );
    const helper = channelWorker(answerReplyRequest);
    opened.push(ports, helper.ports);
    // Released once the page has taken the helper's last answer.
    const releasing: WorkerLink = {
      send: (message, transfer, answering) =>
        helper.link.send(message, transfer, {
          onAnswer(value, last) {
            answering.onAnswer(value, last);
            if (last) for (const release of held.splice(0)) release();
          },
          onError: answering.onError,
        }),
      close: () => helper.link.close(),
    };
    const envelope = (await readWithWorker(
      link,
      bytesOf(snapshot),
      decodeUtf16,
      [releasing],
    )) as { value: VaultReadResult };
    await frontmatterPrepared(envelope.value);
    envelope.value.files.forEach((file, at) => {
      const expected = file.relativePath.endsWith(".md")
        ? readFrontmatterOnly(snapshot.files[at].content)
        : undefined;
      expect(preparedFrontmatter(file), file.relativePath).toEqual(expected);
    });
  });

  it("gives the snapshot and settles the readings when a helper has stopped, keeping the other shares", async () => {
    const { link, ports } = channelWorker(answerReplyRequest);
    const helper = channelWorker(answerReplyRequest);
    opened.push(ports, helper.ports);
    helper.link.close();
    const envelope = (await readWithWorker(
      link,
      bytesOf(snapshot),
      decodeUtf16,
      [helper.link],
    )) as { value: VaultReadResult };
    await frontmatterPrepared(envelope.value);
    expect(envelope).toEqual({ ok: true, value: snapshot });
    // The first note is in this worker's share; the stopped helper's notes are read when indexed.
    expect(preparedFrontmatter(envelope.value.files[0])).toEqual(
      readFrontmatterOnly(snapshot.files[0].content),
    );
    expect(preparedFrontmatter(envelope.value.files.at(-1)!)).toBeUndefined();
  });

  // Rows over many lines, long texts across several of the copies' buffers.
  it.each([
    [2, 1],
    [1001, 1],
    [2500, 1],
    [1200, 300],
  ])(
    "reads a reply of %i rows (texts x%i) that is no snapshot without the worker, making each text only when read",
    async (count, repeat) => {
      const asked: unknown[] = [];
      const { link, ports } = channelWorker<ReplyRequest>((message, answer) => {
        asked.push(message);
        answerReplyRequest(message, answer);
      });
      opened.push(ports);
      let made = 0;
      const counting: typeof decodeUtf16 = (bytes, from, size) => {
        made += 1;
        return decodeUtf16(bytes, from, size);
      };
      const value = {
        title: "Ωmega",
        rows: Array.from({ length: count }, (_, at) => ({
          text: at % 3 ? `row ${at} 😀`.repeat(3 * repeat) : `plain ${at}`,
        })),
      };
      const envelope = (await readWithWorker(
        link,
        replyBytes(value, {
          large: ["rows"],
          apart: ["text"],
          perLine: 7,
          wide: "utf-16",
        }),
        counting,
      )) as { value: typeof value };
      expect(made).toBe(0);
      expect(envelope.value).toEqual(value);
      expect(made).toBeGreaterThan(0);
      expect(asked).toEqual([]);
    },
  );

  it("fails the call when the reply cannot be read", async () => {
    const { link, ports } = channelWorker(answerReplyRequest);
    opened.push(ports);
    await expect(
      readWithWorker(link, new Uint8Array([1, 2, 3]), decodeUtf16),
    ).rejects.toThrow();
  });

  it("gives the snapshot when the reply's worker has stopped; its notes' front matter is read when indexed", async () => {
    const { link, ports } = channelWorker(answerReplyRequest);
    opened.push(ports);
    link.close();
    const envelope = (await readWithWorker(
      link,
      bytesOf(snapshot),
      decodeUtf16,
    )) as { value: VaultReadResult };
    await frontmatterPrepared(envelope.value);
    expect(envelope).toEqual({ ok: true, value: snapshot });
    expect(preparedFrontmatter(envelope.value.files[0])).toBeUndefined();
  });
});

describe("a worker link", () => {
  it("keeps answers apart by request, several to one request, and fails the open ones when closed", async () => {
    const { link, ports } = channelWorker((message, answer) => {
      const { count } = message as { count: number };
      if (count < 0) throw new Error("negative");
      for (let at = 1; at <= count; at += 1) answer(at, at === count);
      if (count === 0) return new Promise(() => undefined);
    });
    opened.push(ports);
    const ask = (count: number) =>
      new Promise<unknown[]>((resolve, reject) => {
        const got: unknown[] = [];
        link.send({ count }, [], {
          onAnswer: (value, last) => {
            got.push(value);
            if (last) resolve(got);
          },
          onError: reject,
        });
      });
    const [three, one] = await Promise.all([ask(3), ask(1)]);
    expect(three).toEqual([1, 2, 3]);
    expect(one).toEqual([1]);
    await expect(ask(-1)).rejects.toThrow("negative");
    const never = ask(0);
    link.close();
    await expect(never).rejects.toThrow();
    await expect(ask(1)).rejects.toThrow();
  });
});
