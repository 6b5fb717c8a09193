/** The current time, passed in wherever a model function stamps a record, so tests can fix it. */
export type Clock = () => Date;

export const systemClock: Clock = () => new Date();
